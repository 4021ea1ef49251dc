#pragma once
// The controller of the start-up scene "Initialize": the network test, the
// online game data and the version check against the store entry, the
// one-time consent and headphones notice, the 1.5 s loading bar that starts
// analytics and ads, the fade, and the choice between "Main Menu" (a save
// exists) and a new game in "Yuvo Player".
//
// A bad game-data body (see game_data_text.h), a store entry missing from
// it, or one without versions, is handled as a failed fetch: logged, then
// the no-internet panel where the store demands the check (MustCheck), else
// start-up goes on without custom values or check.

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/platform/ads.h"
#include "foundation/ads/ads_manager.h"
#include "foundation/appconfig/application_common_data.h"

namespace ProjectHalcyra {

class InitializeScene : public engine::Behaviour {
    YUVO_COMPONENT(InitializeScene, engine::Behaviour)
public:
    static constexpr const char* kConsentKey = "GDPR";
    static constexpr const char* kHeadphonesName = "HEADPHONES_NOTIFICATION";
    static constexpr const char* kFadeClip = "Black_FadeIN";
    static constexpr float kFetchTimeOut = 10;
    static constexpr float kBarSeconds = 1.5f;
    static constexpr int kTextCurrentVersion = 182;
    static constexpr int kTextNewVersion = 183;

    engine::Ref<VRAX::AdsManager> adsManager;
    engine::Ref<engine::GameObject> analyticObj;
    engine::Ref<engine::GameObject> loaderSlider;
    engine::Ref<engine::GameObject> gdprPanel;
    engine::Ref<engine::GameObject> newVersionPanel;
    engine::Ref<engine::GameObject> noInternetPanel;
    engine::Ref<engine::GameObject> black;

    bool autoStartInitialize = true;
    bool _getOnlineDataProcess = false;
    float _getOnlieDataTimeOut = kFetchTimeOut;
    bool _loadingProcess = false;
    float _loadTime = 0;
    std::string loadVexelScene = "Main Menu";

    void StartGameInitialize();
    void GetOnlineGameData();
    void BeginGameLoad();
    void ClickAgreeGDPR();
    void ClickShowPrivacyPolicy();
    void ShowHeadphonesNotification();
    void HeadphonesNotificationClickContinue();
    void ShowNewVersionPanel(const std::string& newVersion);
    void ClickUpdateGame();
    void QuitTheGame();
    void ActivateLoadedScene();

    static std::string GetStringValueFromParam(const std::string& param);
    // 0 when part 1 is not a whole number.
    static int GetIntValueFromParam(const std::string& param);

    // The store's mode, name and the app's version (the build's unless set: tests).
    VRAX::StoreConfig::CheckVersionMethod CheckMode() const;
    std::string appVersionOverride;
    std::string AppVersion() const;

    // What the start-up has reached (tests, automation).
    bool loadingStarted() const { return loadingStarted_; }
    bool sceneRequested() const { return sceneRequested_; }
    float barValue() const { return barValue_; }

    void Start() override;
    void Update() override;

private:
    engine::Routine FetchRoutine();
    engine::Routine LoadingRoutine();
    engine::Routine FadeRoutine();
    // A fetch that gave nothing usable (error text for the log line).
    void OnFetchFailed(const std::string& error);
    void SetBar(float value);
    engine::GameObject* Headphones() const;

    bool loadingStarted_ = false;
    bool fadeStarted_ = false;
    bool sceneRequested_ = false;
    float barValue_ = 0;
};

}  // namespace ProjectHalcyra
