/*
 * Applies the stored device settings at startup and carries out the new-game reset and the last
 * steps of a level switch. Awake fixes the base resolution, and LoadGameSettings, which Start
 * schedules, scales it and passes the other preferences to the engine, the vibration and the audio
 * player. The level steps read the target room, position and rotation from this object's fields,
 * so these must be set before CompleteSwitchGameLevel or FirstMallVisit is called. Other modules
 * are reached through their single instances, which are checked for null before use.
 */
#include "game/core/common.h"

#include "engine/audio/audio_listener.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/io/prefs.h"
#include "engine/platform/device.h"
#include "engine/render/render_settings.h"
#include "foundation/variables/global_variables.h"
#include "foundation/vibration/vibration.h"
#include "game/audio/audio_player.h"
#include "game/core/bd.h"
#include "game/core/level_access.h"
#include "game/core/provider.h"
#include "game/items/player_bag.h"
#include "game/loader/yuvo_engine.h"
#include "game/player/player.h"
#include "game/save/load_game_module.h"
#include "game/save/save_game_module.h"

namespace ProjectHalcyra {

using engine::PlayerPrefs;
using YuvoPlayer::YuvoEngine;

// The stored width doubles as the marker: 0 means that nothing has been saved yet, so the current
// resolution is taken and stored.
void Common::Awake() {
    // Every later choice scales the very first resolution seen on the device.
    if (PlayerPrefs::GetInt(kStartResolutionXKey, 0) != 0) {
        startMobileResolutionWidth = PlayerPrefs::GetInt(kStartResolutionXKey, 0);
        startMobileResolutionHeight = PlayerPrefs::GetInt(kStartResolutionYKey, 0);
    } else {
        engine::Resolution r = engine::Screen::currentResolution();
        startMobileResolutionWidth = r.width;
        startMobileResolutionHeight = r.height;
        PlayerPrefs::SetInt(kStartResolutionXKey, r.width);
        PlayerPrefs::SetInt(kStartResolutionYKey, r.height);
    }
}

// LoadGameSettings is invoked by name, so the string has to match its Method entry in the
// registration. It scales the resolution that Awake fills in, so Awake has to run first.
void Common::Start() {
    // On the desktop the controller is the input in use: keyboard and mouse
    // (or the scene's choice) until a finger uses the touch controls.
    Invoke("LoadGameSettings", 0.2f);
}

void Common::LoadGameSettings() {
    // With nothing stored, 30 is used, and the call also writes it to the preferences.
    SetApplicationFps(PlayerPrefs::GetInt(kFpsKey, 30));
    int r = PlayerPrefs::GetInt(kResolutionKey, 0);
    // A stored 0 or no value means that no resolution has been chosen, which selects the first-run
    // defaults below.
    if (r != 0) {
        SetMobileGameResolution(r, false);
    } else {
        PlayerPrefs::SetInt(kAntiAliasingKey, 0);
        // Fewer than 8 processors gives render distance 10 and 6 tenths of the start resolution; 8
        // or more gives 16 and 8 tenths.
        if (engine::SystemInfo::ProcessorCount() < 8) {
            PlayerPrefs::SetFloat(kRenderDistanceKey, 10.0f);
            r = 6;
        } else {
            PlayerPrefs::SetFloat(kRenderDistanceKey, 16.0f);
            r = 8;
        }
        // Saving the value makes the next start take the branch above, so these defaults do not
        // overwrite later choices.
        SetMobileGameResolution(r, true);
    }
    // This read comes after the first-run branch, which may just have written the key.
    engine::QualitySettings::SetAntiAliasing(PlayerPrefs::GetInt(kAntiAliasingKey, 0));
    Vibration::SetWork(PlayerPrefs::GetInt(kVibrationEnabledKey, 1) == 1);
    Vibration::SetStrengthModificator(PlayerPrefs::GetInt(kVibrationPowerKey, 0));
    using YuvoPlayer::Audio::AudioPlayer;
    // The stored volumes use the player's 0..100 scale. The default of 100 becomes 1 x 40 - 40 = 0
    // dB.
    AudioPlayer::SetChannelMusicVolume(PlayerPrefs::GetFloat("music_volume", 100));
    AudioPlayer::SetChannelSoundsVolume(PlayerPrefs::GetFloat("sounds_volume", 100));
    AudioPlayer::SetChannelVoiceVolume(PlayerPrefs::GetFloat("voice_volume", 100));
}

// The value counts tenths of the start resolution: 6 on 1920 x 1080 gives 1152 x 648. Fractions
// are cut off, so a height of 768 gives 460, not 460.8. Scaling from the start size and not the
// current one keeps repeated changes from adding up.
void Common::SetMobileGameResolution(int value, bool saveInPrefs) {
    int w = static_cast<int>(static_cast<float>(startMobileResolutionWidth) * static_cast<float>(value) / 10.0f);
    int h = static_cast<int>(static_cast<float>(startMobileResolutionHeight) * static_cast<float>(value) / 10.0f);
    // On the desktop the window keeps its mode; only its size follows.
    engine::Screen::SetResolution(w, h, engine::Screen::fullScreen());
    if (saveInPrefs) PlayerPrefs::SetInt(kResolutionKey, value);
}

void Common::SetApplicationFps(int value) {
    engine::Time::SetTargetFrameRate(value);
    PlayerPrefs::SetInt(kFpsKey, value);
}

void Common::SwitchControllerType(ControllerType targetType, bool /*showNotification*/) { controllerType = targetType; }

// The camera is reached through the loader and its player; if any link is missing, nothing
// changes. Either filter may be absent, and those present are switched together.
void Common::SetDullSound(bool value) {
    YuvoEngine* loader = YuvoEngine::Instance();
    Player* p = loader ? loader->player() : nullptr;
    engine::GameObject* cam = p ? p->mainCamera.get() : nullptr;
    if (!cam) return;
    if (auto* low = cam->GetComponent<engine::AudioLowPassFilter>()) low->SetEnabled(value);
    if (auto* high = cam->GetComponent<engine::AudioHighPassFilter>()) high->SetEnabled(value);
}

bool Common::IsBattleMode() {
    // An enemy of the current room with a target set means a fight; the
    // enemies come with their own module and answer here once they exist.
    return false;
}

// Each module is tested on its own, so a missing one does not keep the others from being reset.
void Common::ResetGameStateToDefault() {
    if (Provider* p = Provider::Instance()) p->timeForInterstitialAd = 500;
    if (SaveGameModule* s = SaveGameModule::Instance()) s->ClearTempFolder();
    if (PlayerBag* bag = PlayerBag::Instance()) {
        bag->ClearAllBagSlots();
        bag->activeSlots = PlayerBag::kNewGameActiveSlots;
    }
    if (PlayerStorage* storage = PlayerStorage::Instance()) storage->ClearAllStorageSlots();
    if (GlobalVariables* vars = GlobalVariables::Instance()) vars->ResetAllVariablesToDefaultValues();
    // The documents stay in the catalogue; only their flags are cleared.
    if (BD* bd = BD::Instance())
        for (GameDocumentBD& d : bd->gameDocuments) d.enabled = false;
}

bool Common::EnterTargetRoom() {
    YuvoEngine* loader = YuvoEngine::Instance();
    Provider* provider = Provider::Instance();
    if (!loader || !provider) return false;
    engine::GameObject* room = RoomObject(loader->currLevelObject.get(), targetLevelGameScene);
    // This is assigned before the room is checked, so a missing room clears the provider's current
    // scene instead of leaving the previous one. A room without a LevelScene also gives null here,
    // yet is still shown and returns true.
    provider->currLevelScene = LevelSceneOf(room);
    if (!room) {
        engine::Log::Warning("[Common] the loaded level has no room '" + targetLevelGameScene + "'");
        return false;
    }
    room->SetActive(true);
    return true;
}

void Common::CompleteSwitchGameLevel() {
    YuvoEngine* loader = YuvoEngine::Instance();
    if (!loader) return;
    // The automatic start is turned off because this method sees to the start itself, after the
    // player and the room are in place.
    loader->autoStartLevelAfterLoad = false;
    if (Player* p = loader->player()) p->TeleportTo(targetPosition, targetRotation);
    if (engine::GameObject* c = loader->playersContainer.get()) c->SetActive(true);
    hotkeysWork = true;
    // The result is not used: with an unknown room name the switch still goes on and the warning
    // is the only sign.
    EnterTargetRoom();
    // The map and the music join here with their modules. The level's state
    // left in the working folder is restored, then the level starts.
    if (LoadGameModule* l = LoadGameModule::Instance()) {
        l->LoadCurrLevelState(loader->currLevelVexelSceneName);
    } else {
        // With no module to restore a state, the time scale is set to 1 and the level is started
        // directly.
        engine::Time::SetTimeScale(1);
        loader->StartLevel();
    }
}

// Unlike CompleteSwitchGameLevel, this turns the automatic start on and neither restores a level
// state nor calls StartLevel. It also leaves the players' container and the hotkeys as they are.
void Common::FirstMallVisit() {
    YuvoEngine* loader = YuvoEngine::Instance();
    if (!loader) return;
    loader->autoStartLevelAfterLoad = true;
    if (Player* p = loader->player()) p->TeleportTo(targetPosition, targetRotation);
    EnterTargetRoom();
    // The map, the cinematic lines, the elevator's cut-scene and the hint
    // step join here with their modules.
}

}  // namespace ProjectHalcyra

// LoadGameSettings must stay registered under this name, because Start invokes it by string. The
// start resolution is not listed, as Awake fills it from the preferences or the screen.
YUVO_REGISTER(ProjectHalcyra::Common) {
    using C = ProjectHalcyra::Common;
    type.Field("gameDifficult", &C::gameDifficult)
        .Field("isNewGamePlus", &C::isNewGamePlus)
        .Field("controllerType", &C::controllerType)
        .Field("handsCommonAnimations", &C::handsCommonAnimations)
        .Field("woodBulletHitImpact", &C::woodBulletHitImpact)
        .Field("stoneBulletHitImpact", &C::stoneBulletHitImpact)
        .Field("metalBulletHitImpact", &C::metalBulletHitImpact)
        .Field("fleshBulletHitImpact", &C::fleshBulletHitImpact)
        .Field("fleshHitSounds", &C::fleshHitSounds)
        .Field("enemyHeadshotSound", &C::enemyHeadshotSound)
        .Field("applicationCommonData", &C::applicationCommonData)
        .Field("targetLevelGameScene", &C::targetLevelGameScene)
        .Field("targetMusic", &C::targetMusic)
        .Field("targetPosition", &C::targetPosition)
        .Field("targetRotation", &C::targetRotation)
        .Method("LoadGameSettings", &C::LoadGameSettings)
        .Method("SetApplicationFps", &C::SetApplicationFps)
        .Method("SetDullSound", &C::SetDullSound)
        .Method("ResetGameStateToDefault", &C::ResetGameStateToDefault)
        .Method("CompleteSwitchGameLevel", &C::CompleteSwitchGameLevel)
        .Method("FirstMallVisit", &C::FirstMallVisit);
}
