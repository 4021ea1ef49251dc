#pragma once
// Toasts over the workspace (one copy of the toast template per message,
// optionally with a coloured line and one action button) and the modal
// confirm panel with one pending action.

#include <functional>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/math/color.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace Tavrel {

class Notifications : public engine::Behaviour {
    YUVO_COMPONENT(Notifications, engine::Behaviour)
public:
    static inline const engine::Color grayColor{0.45f, 0.45f, 0.45f, 0.5f};
    static inline const engine::Color greenColor{0, 0.75f, 0.1f, 0.5f};
    static inline const engine::Color redColor{0.75f, 0, 0, 0.5f};

    engine::Ref<engine::GameObject> fab;

    // Through the Engine's toast list; nothing without one.
    static void Show(const std::string& text);
    static void Show(const std::string& text, engine::Color color);
    static void Show(const std::string& text, engine::Color color, const std::string& buttonText,
                     std::function<void()> buttonEvent);

    engine::GameObject* ShowNotification(const std::string& text);
    engine::GameObject* ShowNotification(const std::string& text, engine::Color color);
    engine::GameObject* ShowNotification(const std::string& text, engine::Color color, const std::string& buttonText,
                                         std::function<void()> buttonEvent);
};

class ConfirmPanel : public engine::Behaviour {
    YUVO_COMPONENT(ConfirmPanel, engine::Behaviour)
public:
    engine::Ref<engine::ui::Text> text;
    engine::Ref<engine::ui::Button> confirmButton;

    static void Show(const std::string& t, std::function<void()> confirmData);
    void ShowPanel(const std::string& t, std::function<void()> confirmData);
    void HidePanel();
    void Update() override;
};

}  // namespace Tavrel
