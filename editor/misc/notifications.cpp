/*
 * Gives the rest of the editor two ways to talk to the user: passing toasts and a yes-or-cancel
 * question. The static Show functions find the live component through Engine and forward to it, so
 * callers hold no reference and the call does nothing when either is absent. Each richer toast
 * overload starts from the plainer one and adds to it: text, then line colour, then button. The
 * confirm panel keeps its pending action as a listener on its button and switches the editor's
 * hotkeys off while it is open.
 */
#include "editor/misc/notifications.h"

#include "editor/main/engine.h"
#include "editor/modules/main_panel.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/ui/image.h"

namespace Tavrel {

YUVO_REGISTER(Tavrel::Notifications) { type.Field("fab", &Notifications::fab); }
YUVO_REGISTER(Tavrel::ConfirmPanel) {
    type.Field("text", &ConfirmPanel::text)
        .Field("confirmButton", &ConfirmPanel::confirmButton)
        .Method("HidePanel", &ConfirmPanel::HidePanel);
}

namespace {
Notifications* List() {
    Engine* e = Engine::Instance();
    return e ? e->notifications.get() : nullptr;
}
}  // namespace

void Notifications::Show(const std::string& text) {
    if (Notifications* n = List()) n->ShowNotification(text);
}
void Notifications::Show(const std::string& text, engine::Color color) {
    if (Notifications* n = List()) n->ShowNotification(text, color);
}
void Notifications::Show(const std::string& text, engine::Color color, const std::string& buttonText,
                         std::function<void()> buttonEvent) {
    if (Notifications* n = List()) n->ShowNotification(text, color, buttonText, std::move(buttonEvent));
}

engine::GameObject* Notifications::ShowNotification(const std::string& text) {
    engine::GameObject* templ = fab.get();
    if (!templ) return nullptr;
    engine::GameObject* toast = engine::Instantiate(templ, transform());
    // Set explicitly, so the toast shows even when the template itself is kept inactive.
    toast->SetActive(true);
    SetChildText(toast, "Back/Text", text);
    return toast;
}

engine::GameObject* Notifications::ShowNotification(const std::string& text, engine::Color color) {
    engine::GameObject* toast = ShowNotification(text);
    if (engine::GameObject* line = ChildAt(toast, "Back/Line"))
        if (auto* g = line->GetComponent<engine::ui::Graphic>()) g->SetColor(color);
    return toast;
}

engine::GameObject* Notifications::ShowNotification(const std::string& text, engine::Color color,
                                                    const std::string& buttonText, std::function<void()> buttonEvent) {
    engine::GameObject* toast = ShowNotification(text, color);
    SetChildText(toast, "Back/ActionButton/Text", buttonText);
    if (engine::GameObject* b = ChildAt(toast, "Back/ActionButton")) {
        // An empty function is not added, because calling one throws std::bad_function_call. The
        // button is still shown.
        if (auto* button = b->GetComponent<engine::ui::Button>(); button && buttonEvent)
            button->onClick.AddListener(std::move(buttonEvent));
        b->SetActive(true);
    }
    return toast;
}

void ConfirmPanel::Show(const std::string& t, std::function<void()> confirmData) {
    Engine* e = Engine::Instance();
    if (ConfirmPanel* p = e ? e->confirmPanel.get() : nullptr) p->ShowPanel(t, std::move(confirmData));
}

void ConfirmPanel::ShowPanel(const std::string& t, std::function<void()> confirmData) {
    if (auto* label = text.get()) label->SetText(t);
    if (auto* button = confirmButton.get()) {
        // Listeners add up, so the action of the previous question has to go first; otherwise
        // confirming this one would run both.
        button->onClick.RemoveAllListeners();
        if (confirmData) button->onClick.AddListener(std::move(confirmData));
    }
    gameObject()->SetActive(true);
    if (Engine* e = Engine::Instance()) {
        e->hotkeysWork = false;
        if (MainPanel* panel = e->mainPanel.get()) panel->HidePanel();
    }
}

void ConfirmPanel::HidePanel() {
    // The pending action stays on the button until the next ShowPanel replaces it.
    gameObject()->SetActive(false);
    if (Engine* e = Engine::Instance()) e->hotkeysWork = true;
}

void ConfirmPanel::Update() {
    // Escape is a cancel: the panel closes and the pending action is not run.
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) HidePanel();
}

}  // namespace Tavrel
