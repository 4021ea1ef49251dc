/*
 * Shows one toast at a time and takes it down when its time runs out. The ShowNotification
 * overloads fill in missing arguments from the default fields and end in the five-argument one,
 * which hides the old toast, applies style and text, then calls Show. Show makes the layer active,
 * starts the animation or sets the opacity, and arms counting_, the flag Update checks before
 * running down _showTime. When the time is used up, Update calls HideNotification, which clears
 * the flag again. Missing layers, labels, images or animators are skipped, so a partly wired
 * holder still counts down.
 */
#include "foundation/ui/toasts/system_notifications.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/ui/text.h"
#include "foundation/ui/common/screen_orientation.h"

YUVO_REGISTER(VRAX::SystemNotifications) {
    // ShowNotification is overloaded, so the cast picks the text-only form; that is the one bound
    // to the name, and it takes time, position and colours from the default fields.
    type.Field("showSpeed", &SystemNotifications::showSpeed)
        .Field("defaultShowTime", &SystemNotifications::defaultShowTime)
        .Field("defaultShowPosition", &SystemNotifications::defaultShowPosition)
        .Field("defaultBackgroundStyle", &SystemNotifications::defaultBackgroundStyle)
        .Field("defaultBackgroundColor", &SystemNotifications::defaultBackgroundColor)
        .Field("defaultTextColor", &SystemNotifications::defaultTextColor)
        .Field("squaredSprite", &SystemNotifications::squaredSprite)
        .Field("roundedSprite", &SystemNotifications::roundedSprite)
        .Field("fab", &SystemNotifications::fab)
        .Field("canvasGroup", &SystemNotifications::canvasGroup)
        .Field("animator", &SystemNotifications::animator)
        .Method("ShowNotification", static_cast<void (SystemNotifications::*)(const std::string&)>(
                                        &SystemNotifications::ShowNotification))
        .Method("HideNotification", &SystemNotifications::HideNotification);
}

namespace VRAX {

namespace {
// Gives null when fab is unset, when it has no first child, or when that child carries no Image,
// so callers need just one check.
engine::ui::Image* Background(engine::GameObject* fab) {
    engine::Transform* t = fab ? fab->transform()->GetChild(0) : nullptr;
    return t ? t->gameObject()->GetComponent<engine::ui::Image>() : nullptr;
}

engine::ui::Text* Label(engine::GameObject* fab) {
    engine::Transform* t = fab ? fab->transform()->GetChild(1) : nullptr;
    return t ? t->gameObject()->GetComponent<engine::ui::Text>() : nullptr;
}
}  // namespace

engine::GameObject* SystemNotifications::ToastLayer() const {
    engine::Transform* t = transform()->GetChild(0);
    return t ? t->gameObject() : nullptr;
}

// The orientation is read once, here; a later turn of the screen does not change the reference
// resolution. An orientation that is neither landscape nor portrait leaves the scaler as it was
// set up.
void SystemNotifications::Start() {
    engine::GameObject* layer = ToastLayer();
    auto* scaler = layer ? layer->GetComponent<engine::ui::CanvasScaler>() : nullptr;
    if (!scaler) return;
    ScreenOrientation o = CurrentScreenOrientation();
    if (IsLandscape(o)) scaler->SetReferenceResolution({1280, 720});
    else if (IsPortrait(o)) scaler->SetReferenceResolution({720, 1280});
}

void SystemNotifications::ShowNotification(const std::string& text) {
    ShowNotification(text, defaultTextColor, defaultBackgroundColor, defaultShowTime, defaultShowPosition);
}
void SystemNotifications::ShowNotification(const std::string& text, float showTime) {
    ShowNotification(text, defaultTextColor, defaultBackgroundColor, showTime, defaultShowPosition);
}
void SystemNotifications::ShowNotification(const std::string& text, ShowPosition showPosition) {
    ShowNotification(text, defaultTextColor, defaultBackgroundColor, defaultShowTime, showPosition);
}
void SystemNotifications::ShowNotification(const std::string& text, float showTime, ShowPosition showPosition) {
    ShowNotification(text, defaultTextColor, defaultBackgroundColor, showTime, showPosition);
}
void SystemNotifications::ShowNotification(const std::string& text, engine::Color textColor) {
    ShowNotification(text, textColor, defaultBackgroundColor, defaultShowTime, defaultShowPosition);
}
void SystemNotifications::ShowNotification(const std::string& text, engine::Color textColor,
                                           ShowPosition showPosition) {
    ShowNotification(text, textColor, defaultBackgroundColor, defaultShowTime, showPosition);
}
void SystemNotifications::ShowNotification(const std::string& text, engine::Color textColor,
                                           engine::Color backColor) {
    ShowNotification(text, textColor, backColor, defaultShowTime, defaultShowPosition);
}
void SystemNotifications::ShowNotification(const std::string& text, engine::Color textColor,
                                           engine::Color backColor, ShowPosition showPosition) {
    ShowNotification(text, textColor, backColor, defaultShowTime, showPosition);
}

void SystemNotifications::ShowNotification(const std::string& text, engine::Color textColor,
                                           engine::Color backColor, float showTime, ShowPosition showPosition) {
    // Hiding comes first so that Show starts from an inactive layer at zero opacity, even if an
    // earlier toast was still up. It also stops the old countdown.
    HideNotification();
    SetStyle(defaultBackgroundStyle, backColor, textColor);
    SetText(text);
    Show(showPosition, showTime);
}

// Can be called with no toast up: it just sets the same hidden state again. With counting_ false,
// Update returns at once until the next Show.
void SystemNotifications::HideNotification() {
    counting_ = false;
    if (engine::GameObject* layer = ToastLayer()) layer->SetActive(false);
    if (auto* g = canvasGroup.get()) g->SetAlpha(0);
}

// Acts directly on the toast object, so calling it while a toast is up restyles that toast. A
// style other than Rounded gets the squared sprite.
void SystemNotifications::SetStyle(BackgroundStyle backgroundStyle, engine::Color backColor,
                                   engine::Color textColor) {
    if (auto* bg = Background(fab.get())) {
        bg->SetSprite(backgroundStyle == BackgroundStyle::Rounded ? roundedSprite : squaredSprite);
        bg->SetColor(backColor);
    }
    if (auto* label = Label(fab.get())) label->SetColor(textColor);
}

void SystemNotifications::SetText(const std::string& text) {
    if (auto* label = Label(fab.get())) label->SetText(text);
}

// An empty result can mean either an empty message or that there is no label to read.
std::string SystemNotifications::CurrentText() const {
    auto* label = Label(fab.get());
    return label ? label->text() : std::string();
}

// Leaves text and style alone, so a direct call shows the toast with whatever was set last.
void SystemNotifications::Show(ShowPosition pos, float showTime) {
    _showTime = showTime;
    // HideNotification left the layer inactive, so it has to be active again before anything can
    // be seen.
    if (engine::GameObject* layer = ToastLayer()) layer->SetActive(true);
    engine::Animator* a = animator.get();
    const char* trigger = pos == ShowPosition::Bottom ? "ShowBottom" : "ShowTop";
    // An animator without the trigger counts as no animation and falls through to the opacity
    // branch; otherwise the toast would stay at the zero opacity set by HideNotification. The
    // speed parameter is optional and is written before the trigger, so the animation starts at
    // showSpeed.
    if (a && a->HasParameter(trigger)) {
        if (a->HasParameter("AnimationSpeed")) a->SetFloat("AnimationSpeed", showSpeed);
        a->SetTrigger(trigger);
    } else if (auto* g = canvasGroup.get()) {
        g->SetAlpha(1);  // no show animation: the toast appears at once
    }
    counting_ = true;
}

void SystemNotifications::Update() {
    if (!counting_) return;
    // The time is tested before it is reduced, so hiding happens one Update after it reaches zero
    // or less. With 0.05 s and frames of 0.02 s it goes 0.03, 0.01, -0.01, and the fourth Update
    // hides the toast. A showTime of zero or less hides it on the first Update.
    if (_showTime > 0) {
        _showTime -= engine::Time::unscaledDeltaTime();
    } else {
        HideNotification();
    }
}

}  // namespace VRAX
