#pragma once
// Game-wide state and settings: the hotkeys switch, difficulty and
// new-game-plus flags, the controller type, shared hit templates and sounds,
// the app configuration, the target of a level switch and the device's start
// resolution. It applies the stored settings and holds the new-game reset,
// the battle test and the two after-load steps of a level switch.

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/single_instance.h"
#include "engine/math/vector.h"
#include "foundation/appconfig/application_common_data.h"

namespace ProjectHalcyra {

class Common : public engine::Behaviour, public engine::SingleInstance<Common> {
    YUVO_COMPONENT(Common, engine::Behaviour)
public:
    enum class GameDifficult { Medium = 0, Hard = 1 };
    enum class ControllerType { Keyboard = 0, Mobile = 1, Gamepad = 2 };

    static constexpr const char* kStartResolutionXKey = "StartMobileResolutionX";
    static constexpr const char* kStartResolutionYKey = "StartMobileResolutionY";
    static constexpr const char* kFpsKey = "game_fps";
    static constexpr const char* kResolutionKey = "mobile_resolution";
    static constexpr const char* kAntiAliasingKey = "settings_anti_aliasing";
    static constexpr const char* kRenderDistanceKey = "settings_game_render_distance";
    static constexpr const char* kVibrationEnabledKey = "vibration_enabled";
    static constexpr const char* kVibrationPowerKey = "vibration_power";

    static inline bool hotkeysWork = true;
    GameDifficult gameDifficult = GameDifficult::Medium;
    bool isNewGamePlus = false;
    // Keyboard and mouse by default; the touch controls switch to Mobile when a
    // finger uses them, the keyboard and mouse switch back.
    ControllerType controllerType = ControllerType::Keyboard;

    std::shared_ptr<engine::RuntimeAnimatorController> handsCommonAnimations;
    engine::Ref<engine::GameObject> woodBulletHitImpact;
    engine::Ref<engine::GameObject> stoneBulletHitImpact;
    engine::Ref<engine::GameObject> metalBulletHitImpact;
    engine::Ref<engine::GameObject> fleshBulletHitImpact;
    std::vector<std::shared_ptr<engine::AudioClip>> fleshHitSounds;
    std::shared_ptr<engine::AudioClip> enemyHeadshotSound;
    engine::Ref<VRAX::ApplicationCommonData> applicationCommonData;

    std::string targetLevelGameScene;
    std::string targetMusic;
    engine::Vector3 targetPosition;
    engine::Vector3 targetRotation;

    int startMobileResolutionWidth = 0;
    int startMobileResolutionHeight = 0;

    void LoadGameSettings();
    void SetMobileGameResolution(int value, bool saveInPrefs);
    void SetApplicationFps(int value);
    void SwitchControllerType(ControllerType targetType, bool showNotification);
    void SetDullSound(bool value);
    static bool IsBattleMode();
    template <class T>
    static T GetRandomAudioClipFromList(const std::vector<T>& list) {
        return list.empty() ? T{} : list[static_cast<size_t>(std::rand()) % list.size()];
    }

    void ResetGameStateToDefault();
    void CompleteSwitchGameLevel();
    void FirstMallVisit();

    void Awake() override;
    void Start() override;

private:
    // The room named `targetLevelGameScene` of the loaded level becomes
    // the provider's current room and is shown; false when there is none.
    bool EnterTargetRoom();
};

}  // namespace ProjectHalcyra
