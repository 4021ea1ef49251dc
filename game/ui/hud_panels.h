#pragma once
// The HUD's windows, pages and panels. Each one opens and closes its own
// object; the modal ones take their pause hold while open. Their content
// (hints, map, documents, status, system, settings, layout editor, weapon
// switcher, lockpick, puzzle helper, to-be-continued, rate-me) is built by
// their own modules on these objects.

#include <functional>
#include <string>

#include "engine/core/action_list.h"
#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "game/ui/pause_holds.h"

namespace ProjectHalcyra {

class HudPanel : public engine::Behaviour {
    YUVO_COMPONENT(HudPanel, engine::Behaviour)
public:
    bool IsShown() const { return gameObject()->activeSelf(); }
    virtual void Show();
    virtual void Hide();
};

// A panel that stops time while it is shown.
class HudPausingPanel : public HudPanel {
    YUVO_COMPONENT(HudPausingPanel, HudPanel)
public:
    void Show() override;
    void Hide() override;

protected:
    virtual PauseHold hold() const = 0;
};

// Menu pages.
class GameHintsWindow : public HudPanel {
    YUVO_COMPONENT(GameHintsWindow, HudPanel)
public:
    void ShowWindow() { Show(); }
    void HideWindow() { Hide(); }
};
class GameMapWindow : public HudPanel {
    YUVO_COMPONENT(GameMapWindow, HudPanel)
public:
    void ShowMap() { Show(); }
    void HideMap() { Hide(); }
};
class DocumentsWindow : public HudPanel {
    YUVO_COMPONENT(DocumentsWindow, HudPanel)
public:
    void ShowWindow() { Show(); }
    void HideWindow() { Hide(); }
};
class StatusWindow : public HudPanel {
    YUVO_COMPONENT(StatusWindow, HudPanel)
public:
    void ShowWindow() { Show(); }
    void HideWindow() { Hide(); }
};
class SystemWindow : public HudPanel {
    YUVO_COMPONENT(SystemWindow, HudPanel)
public:
    void ShowWindow() { Show(); }
    void HideWindow() { Hide(); }
};

// Windows found by name under the HUD's windows container.
class GameSettingsWindow : public HudPanel {
    YUVO_COMPONENT(GameSettingsWindow, HudPanel)
};
class EditInterfaceLayoutPanel : public HudPanel {
    YUVO_COMPONENT(EditInterfaceLayoutPanel, HudPanel)
public:
    // Applies the stored HUD layout; the layout editor fills it in.
    void LoadInterface() {}
};
class MobileWeaponSwitcherPanel : public HudPausingPanel {
    YUVO_COMPONENT(MobileWeaponSwitcherPanel, HudPausingPanel)
public:
    void ShowPanel() { Show(); }
    void HidePanel() { Hide(); }

protected:
    PauseHold hold() const override { return PauseHold::WeaponSwitcher; }
};
class LockpickPanel : public HudPausingPanel {
    YUVO_COMPONENT(LockpickPanel, HudPausingPanel)
public:
    void ShowPanel() { Show(); }
    void HidePanel() { Hide(); }

protected:
    PauseHold hold() const override { return PauseHold::Lockpick; }
};
class RewardForRateMePanel : public HudPausingPanel {
    YUVO_COMPONENT(RewardForRateMePanel, HudPausingPanel)
public:
    void ShowPanel() { Show(); }
    void HidePanel() { Hide(); }

protected:
    PauseHold hold() const override { return PauseHold::RateMe; }
};
class ToBeContinuedPanel : public HudPanel {
    YUVO_COMPONENT(ToBeContinuedPanel, HudPanel)
public:
    void ShowPanel() { Show(); }
    void HidePanel() { Hide(); }
};
class PuzzleHelperPanel : public HudPanel {
    YUVO_COMPONENT(PuzzleHelperPanel, HudPanel)
public:
    void ShowPanel() { Show(); }
    void HidePanel() { Hide(); }
};

// The game's yes/no question (the editor has its own ConfirmPanel). Its confirm button runs the action of the
// question being shown and nothing else; either button or Escape closes the panel.
class GameConfirmPanel : public HudPanel {
    YUVO_COMPONENT(GameConfirmPanel, HudPanel)
public:
    engine::Ref<engine::GameObject> questionText;

    void ShowPanel(const std::string& question, std::function<void()> confirmAction);
    void HidePanel() { Hide(); }
    void ClickConfirm();
    void ClickCancel() { Hide(); }
    // After every Update, so the HUD's own Escape sees the question still open that frame.
    void LateUpdate() override;

private:
    std::function<void()> confirmAction_;
};

}  // namespace ProjectHalcyra
