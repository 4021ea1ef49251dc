/*
 * Opens and closes HUD panels by switching their own object on or off. Pausing panels add a pause
 * hold to that, chosen by the subclass through hold(). The confirm panel keeps one pending action
 * from ShowPanel until it is confirmed, replaced or dropped with Escape. The registrations at the
 * end expose open, close and click methods by name.
 */
#include "game/ui/hud_panels.h"

#include "engine/core/registry.h"
#include "engine/input/input.h"
#include "game/core/widget_fields.h"

namespace ProjectHalcyra {

void HudPanel::Show() { gameObject()->SetActive(true); }
void HudPanel::Hide() { gameObject()->SetActive(false); }

void HudPausingPanel::Show() {
    HudPanel::Show();
    PauseHolds::Take(hold());
}

// Releases the same hold that Show took, since both ask hold(). IsShown is not consulted, so every
// call reaches PauseHolds.
void HudPausingPanel::Hide() {
    HudPanel::Hide();
    PauseHolds::Release(hold());
}

// A question asked while another is open replaces both its text and its action, so the earlier
// action is not run.
void GameConfirmPanel::ShowPanel(const std::string& question, std::function<void()> confirmAction) {
    confirmAction_ = std::move(confirmAction);
    SetLabelText(questionText.get(), question);
    Show();
}

void GameConfirmPanel::ClickConfirm() {
    // Taken first: the action may ask a new question on this panel.
    auto action = std::move(confirmAction_);
    // A moved-from std::function holds an unspecified value, so it is emptied explicitly.
    confirmAction_ = {};
    // Closing comes before the action: if the action asks a follow-up question, a later Hide would
    // close that one.
    Hide();
    if (action) action();
}

void GameConfirmPanel::LateUpdate() {
    // The question is dropped without its action.
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) {
        confirmAction_ = {};
        Hide();
    }
}

}  // namespace ProjectHalcyra

YUVO_REGISTER(ProjectHalcyra::HudPanel) {
    using P = ProjectHalcyra::HudPanel;
    type.Method("Show", &P::Show).Method("Hide", &P::Hide);
}
YUVO_REGISTER(ProjectHalcyra::HudPausingPanel) {}
// Needs a class with ShowWindow and HideWindow. The map window names its methods ShowMap and
// HideMap, so it is registered by hand.
#define YUVO_HUD_WINDOW(Class)                                                          \
    YUVO_REGISTER(ProjectHalcyra::Class) {                                              \
        type.Method("ShowWindow", &ProjectHalcyra::Class::ShowWindow)                   \
            .Method("HideWindow", &ProjectHalcyra::Class::HideWindow);                  \
    }
YUVO_HUD_WINDOW(GameHintsWindow)
YUVO_HUD_WINDOW(DocumentsWindow)
YUVO_HUD_WINDOW(StatusWindow)
YUVO_HUD_WINDOW(SystemWindow)
#undef YUVO_HUD_WINDOW
YUVO_REGISTER(ProjectHalcyra::GameMapWindow) {
    type.Method("ShowMap", &ProjectHalcyra::GameMapWindow::ShowMap)
        .Method("HideMap", &ProjectHalcyra::GameMapWindow::HideMap);
}
YUVO_REGISTER(ProjectHalcyra::GameSettingsWindow) {}
YUVO_REGISTER(ProjectHalcyra::EditInterfaceLayoutPanel) {}
#define YUVO_HUD_PANEL(Class)                                                           \
    YUVO_REGISTER(ProjectHalcyra::Class) {                                              \
        type.Method("ShowPanel", &ProjectHalcyra::Class::ShowPanel)                     \
            .Method("HidePanel", &ProjectHalcyra::Class::HidePanel);                    \
    }
YUVO_HUD_PANEL(MobileWeaponSwitcherPanel)
YUVO_HUD_PANEL(LockpickPanel)
YUVO_HUD_PANEL(RewardForRateMePanel)
YUVO_HUD_PANEL(ToBeContinuedPanel)
YUVO_HUD_PANEL(PuzzleHelperPanel)
#undef YUVO_HUD_PANEL
YUVO_REGISTER(ProjectHalcyra::GameConfirmPanel) {
    using P = ProjectHalcyra::GameConfirmPanel;
    type.Field("questionText", &P::questionText)
        .Method("ClickConfirm", &P::ClickConfirm)
        .Method("ClickCancel", &P::ClickCancel);
}
