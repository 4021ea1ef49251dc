#pragma once
// Toasts: one short message at the top or bottom edge of the screen, over
// everything, for a few seconds of real time (so also while the game is
// paused). There is no queue: a new toast replaces the one on screen at once.
//
// The holder's first child is the toast layer (a canvas with a canvas group);
// `fab` is the toast itself, its first child the background image and its
// second child the text. The show animations are the animator's triggers
// "ShowTop" and "ShowBottom", at the speed parameter "AnimationSpeed"; they
// raise the layer's opacity. Without them the toast appears at full opacity.

#include <memory>
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/behaviour.h"
#include "engine/core/single_instance.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"

namespace VRAX {

class SystemNotifications : public engine::Behaviour, public engine::SingleInstance<SystemNotifications> {
    YUVO_COMPONENT(SystemNotifications, engine::Behaviour)
public:
    enum class ShowPosition { Top = 0, Bottom = 1 };
    enum class BackgroundStyle { Squared = 0, Rounded = 1 };

    float showSpeed = 1;
    float defaultShowTime = 2.5f;
    ShowPosition defaultShowPosition = ShowPosition::Bottom;
    BackgroundStyle defaultBackgroundStyle = BackgroundStyle::Rounded;
    engine::Color defaultBackgroundColor{0, 0, 0, 0.6f};
    engine::Color defaultTextColor = engine::Color::white();
    std::shared_ptr<engine::ui::Sprite> squaredSprite;
    std::shared_ptr<engine::ui::Sprite> roundedSprite;
    engine::Ref<engine::GameObject> fab;
    engine::Ref<engine::ui::CanvasGroup> canvasGroup;
    engine::Ref<engine::Animator> animator;
    float _showTime = 0;

    void ShowNotification(const std::string& text);
    void ShowNotification(const std::string& text, float showTime);
    void ShowNotification(const std::string& text, ShowPosition showPosition);
    void ShowNotification(const std::string& text, float showTime, ShowPosition showPosition);
    void ShowNotification(const std::string& text, engine::Color textColor);
    void ShowNotification(const std::string& text, engine::Color textColor, ShowPosition showPosition);
    void ShowNotification(const std::string& text, engine::Color textColor, engine::Color backColor);
    void ShowNotification(const std::string& text, engine::Color textColor, engine::Color backColor,
                          ShowPosition showPosition);
    void ShowNotification(const std::string& text, engine::Color textColor, engine::Color backColor, float showTime,
                          ShowPosition showPosition);

    // Stops counting, hides the toast layer and clears its opacity.
    void HideNotification();
    void SetStyle(BackgroundStyle backgroundStyle, engine::Color backColor, engine::Color textColor);
    void Show(ShowPosition pos, float showTime);
    // Whether a toast is counting down (and so on screen).
    bool IsShowing() const { return counting_; }
    // The toast's text as last set.
    std::string CurrentText() const;

    void Start() override;
    void Update() override;

private:
    engine::GameObject* ToastLayer() const;
    void SetText(const std::string& text);
    bool counting_ = false;
};

}  // namespace VRAX
