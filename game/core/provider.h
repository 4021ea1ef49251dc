#pragma once
// The object of the running app: created in the start-up scene and kept
// across every later scene load. It holds the current room of the loaded
// level, the custom game data fetched at start-up, the game clock, the
// interstitial countdown, the black fader and the hand-over into the player
// scene "Yuvo Player".

#include <functional>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/single_instance.h"
#include "game/core/level_access.h"

namespace ProjectHalcyra {

struct CustomGameData {
    YUVO_RECORD(CustomGameData)
    std::string dataName;
    std::string dataValue;
};

class Provider : public engine::Behaviour, public engine::SingleInstance<Provider> {
    YUVO_COMPONENT(Provider, engine::Behaviour)
public:
    static constexpr const char* kInterstitialKey = "Time For Interstitial Ad";
    static constexpr const char* kFadeInClip = "Provider_Fader_FadeIN";
    static constexpr const char* kFadeOutClip = "Provider_Fader_FadeOUT";

    // The room the player is in; a weak handle, so an unloaded level never
    // leaves a dangling room behind.
    LevelSceneRef currLevelScene;
    std::vector<CustomGameData> customGameData;
    float gameTime = 0;
    float timeForInterstitialAd = 240;
    // The hand-over that the player scene's loader runs when it is created.
    std::function<void()> yuvoPlayerSceneInitializeEvent;

    void ShowInterstitialAd();
    void ShowInterstitialAd(float overwriteTime);
    bool CanShowInterstitialAd() const { return timeForInterstitialAd <= 0; }
    std::string GetCustomGameDataValue(const std::string& DataName, const std::string& defaultValue) const;

    // Appends the custom values of one start-up fetch; a later fetch of the
    // same run appends nothing (lookups would keep the first copy anyway).
    void AddCustomGameData(const std::vector<CustomGameData>& entries);
    bool customGameDataReceived() const { return customGameDataReceived_; }

    // The fader is child 0; its child 0 plays the two fade clips.
    engine::GameObject* Fader() const;
    // Shows the fader fully opaque; it stays so until BlackFadeOut.
    void ShowFader();
    void BlackFadeIn();
    void BlackFadeOut();

    void YuvoPlayerStartGameIntro();
    void YuvoPlayerLoadGame();

    void Awake() override;
    void Update() override;

private:
    void PlayFade(const char* clip);
    bool customGameDataReceived_ = false;
    bool fadingOut_ = false;
};

}  // namespace ProjectHalcyra
