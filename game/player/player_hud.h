#pragma once
// The HUD services that the player's components call: the interact button,
// the health bar, the hit effect, the death panel, the flashlight button's
// icons and the frame-rate meter's text. GameUI (game/ui) fills them when it wakes;
// an unset one does nothing, so the player also runs in scenes without a HUD.

#include <functional>
#include <string>

namespace engine {
class GameObject;
}

namespace ProjectHalcyra::YuvoPlayer {

struct PlayerHud {
    static inline std::function<void(engine::GameObject*)> showButtonInteract;
    static inline std::function<void()> hideButtonInteract;
    static inline std::function<void()> showHitFx;
    static inline std::function<void(float)> setHpSliderValueWithVisualChange;
    static inline std::function<void()> updateStatus;
    static inline std::function<void()> showDeathPanel;
    static inline std::function<void(bool)> setFlashlightIcons;
    static inline std::function<std::string()> lastFpsCount;

    static void ShowButtonInteract(engine::GameObject* target) {
        if (showButtonInteract) showButtonInteract(target);
    }
    static void HideButtonInteract() {
        if (hideButtonInteract) hideButtonInteract();
    }
    static void ShowHitFx() {
        if (showHitFx) showHitFx();
    }
    static void SetHpSliderValueWithVisualChange(float v) {
        if (setHpSliderValueWithVisualChange) setHpSliderValueWithVisualChange(v);
    }
    static void UpdateStatus() {
        if (updateStatus) updateStatus();
    }
    static void ShowDeathPanel() {
        if (showDeathPanel) showDeathPanel();
    }
    static void SetFlashlightIcons(bool on) {
        if (setFlashlightIcons) setFlashlightIcons(on);
    }
    static std::string LastFpsCount() { return lastFpsCount ? lastFpsCount() : std::string(); }

    static void Reset() {
        showButtonInteract = {};
        hideButtonInteract = {};
        showHitFx = {};
        setHpSliderValueWithVisualChange = {};
        updateStatus = {};
        showDeathPanel = {};
        setFlashlightIcons = {};
        lastFpsCount = {};
    }
};

}  // namespace ProjectHalcyra::YuvoPlayer
