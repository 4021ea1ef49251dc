/*
 * Drives the game's start-up from the first network test to the request for the next scene.
 * Control runs from GetOnlineGameData through FetchRoutine to BeginGameLoad, which holds
 * everything until consent is stored; LoadingRoutine then hands over to Update, which fills the
 * bar and starts FadeRoutine, and ActivateLoadedScene ends the chain. Several of these steps can
 * be reached twice, by a tap, a late answer or a clip event, so loadingStarted_, fadeStarted_ and
 * sceneRequested_ act as one-way latches that are set before the work begins. The fetch countdown
 * and the bar are both advanced in Update, while the coroutines only switch them on and off.
 */
#include "game/startup/initialize_scene.h"

#include <algorithm>

#include "engine/anim/animation.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/io/prefs.h"
#include "engine/io/text_forms.h"
#include "engine/net/web_request.h"
#include "engine/platform/opener.h"
#include "foundation/ads/morvex_ads.h"
#include "foundation/analytics/collect_analytics.h"
#include "foundation/localization/vrax_localizator.h"
#include "foundation/notifications/notifications_engine.h"
#include "game/core/provider.h"
#include "game/core/widget_fields.h"
#include "game/save/load_game_module.h"
#include "game/save/save_game_module.h"
#include "game/startup/game_data_text.h"

namespace ProjectHalcyra {

using engine::Log;
using engine::PlayerPrefs;
using Mode = VRAX::StoreConfig::CheckVersionMethod;

namespace {
constexpr const char* kTag = "[Initialize Scene] ";
}

Mode InitializeScene::CheckMode() const { return VRAX::ApplicationCommonData::CurrentStoreConfig().checkVersionMethod; }

std::string InitializeScene::AppVersion() const {
    return appVersionOverride.empty() ? engine::Application::version() : appVersionOverride;
}

// With autoStartInitialize off nothing happens until StartGameInitialize or GetOnlineGameData is
// called from outside.
void InitializeScene::Start() {
    if (autoStartInitialize) GetOnlineGameData();
}

void InitializeScene::StartGameInitialize() { GetOnlineGameData(); }

void InitializeScene::GetOnlineGameData() {
    // One fetch at a time, and none once start-up has moved on.
    if (_getOnlineDataProcess || loadingStarted_) return;
    // Hidden before the network test, so a retry from this panel starts clean and the panel comes
    // back only if the new attempt fails too.
    if (engine::GameObject* p = noInternetPanel.get()) p->SetActive(false);
    if (engine::Net::Reachability() != engine::NetworkReachability::None) {
        StartCoroutine(FetchRoutine());
    } else if (CheckMode() == Mode::MustCheck) {
        if (engine::GameObject* p = noInternetPanel.get()) p->SetActive(true);
    } else {
        // Offline, but the store does not insist on the check, so the game starts without custom
        // values.
        BeginGameLoad();
    }
}

engine::Routine InitializeScene::FetchRoutine() {
    // From here Update counts the fetch down, and further calls of GetOnlineGameData return at
    // once.
    _getOnlineDataProcess = true;
    // Refilled for each fetch; a retry would otherwise inherit what the previous attempt left of
    // the 10 seconds.
    _getOnlieDataTimeOut = kFetchTimeOut;
    auto req = engine::WebRequest::Get(VRAX::ApplicationCommonData::GetGameDataURL());
    // Remote input: a small text, never more. The start-up's own time-out
    // comes first; the request's is a backstop.
    req->SetMaxBodyBytes(kGameDataMaxBytes);
    // This makes 15 seconds against the 10 that Update counts, so Update normally ends a stalled
    // fetch first.
    req->SetTimeout(kFetchTimeOut + 5);
    req->Send();
    // The raw pointer stays valid during the wait because req lives in the coroutine's frame,
    // which is kept while the routine is suspended.
    engine::WebRequest* r = req.get();
    co_await engine::WaitUntil([r] { return r->isDone(); });
    // Cleared before the answer is examined: the countdown must not fire during the handling, and
    // after a failure GetOnlineGameData has to accept a new attempt.
    _getOnlineDataProcess = false;
    if (req->result() != engine::WebResult::Success) {
        OnFetchFailed(req->error());
        co_return;
    }
    const Mode mode = CheckMode();
    const std::string storeName = VRAX::ApplicationCommonData::CurrentStoreConfig().storeName;
    GameDataText data = ParseGameDataText(req->text(), storeName);
    if (!data.ok) {
        OnFetchFailed(data.error);
        co_return;
    }
    // The custom values are handed over before any version test, so they also arrive in NoCheck
    // mode and when the version is then refused.
    if (Provider* provider = Provider::Instance()) {
        std::vector<CustomGameData> entries;
        for (auto& e : data.customValues) entries.push_back({e.name, e.value});
        provider->AddCustomGameData(entries);
    }
    if (mode == Mode::NoCheck) {
        BeginGameLoad();
        co_return;
    }
    // Besides reporting the bad entry, this test guards the call of back() below, which is
    // undefined on an empty vector.
    if (data.acceptedVersions.empty()) {
        OnFetchFailed(data.hasStoreEntry ? "the entry of store '" + storeName + "' lists no version"
                                         : "no entry for store '" + storeName + "'");
        co_return;
    }
    const std::string version = AppVersion();
    // The whole strings are compared, with no ordering of versions. With "1.0" and "1.1" accepted,
    // an app version "1.1" passes while "1.1.0" or "1.2" leads to the update panel.
    if (std::find(data.acceptedVersions.begin(), data.acceptedVersions.end(), version) != data.acceptedVersions.end()) {
        BeginGameLoad();
        Log::Info(std::string(kTag) + "Application have actual version");
    } else {
        // The last entry is taken as the newest, so the order in the game data decides which
        // version the player is told about.
        const std::string& newest = data.acceptedVersions.back();
        // No load starts on this path; loadingStarted_ stays false.
        ShowNewVersionPanel(newest);
        Log::Info(std::string(kTag) + "Application need update. New version: " + newest);
    }
}

// Shared end for a failed request, an unreadable body and an unusable store entry. FetchRoutine
// has already cleared _getOnlineDataProcess, so the player can try again from the panel.
void InitializeScene::OnFetchFailed(const std::string& error) {
    Log::Error(std::string(kTag) + "Error load game data (Error:" + error + ")");
    if (CheckMode() == Mode::MustCheck) {
        if (engine::GameObject* p = noInternetPanel.get()) p->SetActive(true);
    } else {
        BeginGameLoad();
    }
}

void InitializeScene::Update() {
    if (_getOnlineDataProcess) {
        // Unscaled time keeps the countdown running even if the game's time scale is zero.
        if (_getOnlieDataTimeOut > 0) _getOnlieDataTimeOut -= engine::Time::unscaledDeltaTime();
        if (!(_getOnlieDataTimeOut > 0)) {
            // Must come before BeginGameLoad, which starts LoadingRoutine on this same object; in
            // the opposite order the new routine would be stopped together with the fetch.
            StopAllCoroutines();
            BeginGameLoad();
            _getOnlineDataProcess = false;
            Log::Info("Get Online Data Timed Out");
        }
    }
    if (_loadingProcess) {
        // The bar reaches its full time in one frame and the fade starts in the next, so a full
        // bar is set before FadeRoutine begins.
        if (_loadTime < kBarSeconds) {
            _loadTime += engine::Time::deltaTime();
        } else {
            _loadingProcess = false;
            StartCoroutine(FadeRoutine());
        }
        // The last step usually overshoots, hence the clamp: 0.75 s gives 50, while 1.52 s gives
        // 100 and not 101.3.
        SetBar(std::min(_loadTime / kBarSeconds, 1.0f) * 100.0f);
    }
}

void InitializeScene::SetBar(float value) {
    // Kept apart from the widget, so barValue() reports progress even when no slider is assigned.
    barValue_ = value;
    SetSliderValue(loaderSlider.get(), value);
}

// The consent gate for every path into the game. Without stored consent it only shows the panel
// and leaves loadingStarted_ false, so the same call works later, once ClickAgreeGDPR has written
// the key.
void InitializeScene::BeginGameLoad() {
    if (PlayerPrefs::GetInt(kConsentKey, 0) != 0) {
        // A second tap (or a late answer) never starts a second load.
        if (loadingStarted_) return;
        loadingStarted_ = true;
        if (engine::GameObject* p = gdprPanel.get()) p->SetActive(false);
        StartCoroutine(LoadingRoutine());
    } else if (engine::GameObject* p = gdprPanel.get()) {
        p->SetActive(true);
    }
}

// Stores the consent but does not start the load: that waits for the headphones notice, whose
// continue button calls BeginGameLoad. The IsInvoking test keeps a double tap from scheduling the
// notice twice.
void InitializeScene::ClickAgreeGDPR() {
    PlayerPrefs::SetInt(kConsentKey, 1);
    PlayerPrefs::Save();
    if (engine::GameObject* p = gdprPanel.get()) p->SetActive(false);
    if (!IsInvoking("ShowHeadphonesNotification")) Invoke("ShowHeadphonesNotification", 0.6f);
}

void InitializeScene::ClickShowPrivacyPolicy() {
    auto r = engine::Opener::OpenURL(VRAX::ApplicationCommonData::GetPrivacyPolicyURL());
    if (!r.ok()) Log::Warning(std::string(kTag) + "cannot open the privacy policy: " + r.error);
}

engine::GameObject* InitializeScene::Headphones() const { return ChildAt(gameObject(), kHeadphonesName); }

void InitializeScene::ShowHeadphonesNotification() {
    if (engine::GameObject* h = Headphones()) h->SetActive(true);
}

void InitializeScene::HeadphonesNotificationClickContinue() {
    if (engine::GameObject* h = Headphones()) h->SetActive(false);
    // Remembers whether this tap is the one that starts the load. Notifications are set up only if
    // loadingStarted_ changes during the call, so a second tap, or one without consent, does not
    // set them up.
    bool first = !loadingStarted_;
    BeginGameLoad();
    if (first && loadingStarted_)
        if (auto* n = VRAX::MobileNotifications::NotificationsEngine::Instance()) n->InitializeMobileNotifications();
}

// Runs beside the bar. The bar starts after about 0.5 s and needs 1.5 s, while ads follow at about
// 0.9 s and the game-start event at about 1.3 s, so all are under way before the fade.
engine::Routine InitializeScene::LoadingRoutine() {
    co_await engine::WaitForSeconds(0.5f);
    if (engine::GameObject* slider = loaderSlider.get()) {
        // The parent may be hidden too, and a child of an inactive object stays invisible.
        if (engine::Transform* parent = slider->transform()->parent()) parent->gameObject()->SetActive(true);
        slider->SetActive(true);
        if (engine::GameObject* bg = ChildAt(slider, "Background")) {
            if (auto* pingPong = dynamic_cast<engine::Behaviour*>(bg->GetComponent("ColorPingPong")))
                pingPong->SetEnabled(false);
            SetWidgetField(bg, "color", engine::Color(1, 1, 1, 1));
        }
    }
    // Hands the bar to Update, which ends it and starts the fade.
    _loadingProcess = true;
    engine::GameObject* analytics = analyticObj.get();
    auto* collector = analytics ? analytics->GetComponent<VRAX::CollectAnalytics>() : nullptr;
    if (collector) collector->Initialize();
    co_await engine::WaitForSeconds(0.4f);
    // The player's tracking answer reaches the ads front, which tells the
    // ads service (no personalised ads unless authorised).
    engine::Ref<VRAX::AdsManager> ads = adsManager;
    if (auto* binding = VRAX::MorvexAds::Instance()) {
        binding->RequestTrackingAuthorization([ads](engine::TrackingStatus status) {
            // The answer can arrive much later, so the callback holds a Ref and tests it when it
            // runs, without touching this scene object.
            if (VRAX::AdsManager* a = ads.get()) a->Initialize(status);
        });
    } else if (VRAX::AdsManager* a = ads.get()) {
        // With no binding there is nobody to ask, so ads start with the undecided status.
        a->Initialize(engine::TrackingStatus::NotDetermined);
    }
    co_await engine::WaitForSeconds(0.4f);
    collector = analytics ? analytics->GetComponent<VRAX::CollectAnalytics>() : nullptr;
    if (collector) collector->SendGameStartAnalytic();
}

engine::Routine InitializeScene::FadeRoutine() {
    if (fadeStarted_) co_return;
    fadeStarted_ = true;
    co_await engine::WaitForSeconds(0.5f);
    engine::GameObject* b = black.get();
    engine::Animation* anim = b ? b->GetComponent<engine::Animation>() : nullptr;
    if (b) b->SetActive(true);
    // The clip's last event calls ActivateLoadedScene; without the clip,
    // start-up goes on at once rather than wait on nothing.
    if (!anim || !anim->GetState(kFadeClip) || !anim->Play(kFadeClip)) {
        Log::Warning(std::string(kTag) + "no fade clip \"" + kFadeClip + "\"; the next scene follows at once");
        ActivateLoadedScene();
    }
}

// Reached from the fade clip's event or from FadeRoutine's fallback; sceneRequested_ lets only the
// first call load a scene. loadVexelScene is set in both branches, so its earlier value does not
// influence the choice.
void InitializeScene::ActivateLoadedScene() {
    if (sceneRequested_) return;
    sceneRequested_ = true;
    LoadGameModule* loader = LoadGameModule::Instance();
    // A missing loader counts as no save, which leads to a new game.
    if (loader && loader->GameHaveSaveFiles()) {
        loadVexelScene = "Main Menu";
    } else {
        loadVexelScene = "Yuvo Player";
        if (Provider* p = Provider::Instance()) {
            engine::Ref<Provider> provider(p);
            // Stored on the provider for the player scene to use, so it captures only a Ref to the
            // provider and nothing of this scene.
            p->yuvoPlayerSceneInitializeEvent = [provider] {
                if (Provider* pr = provider.get()) pr->YuvoPlayerStartGameIntro();
            };
            p->gameTime = 0;
            p->ShowFader();
        }
        // Done only for a new game, and before the scene load is requested.
        if (SaveGameModule* s = SaveGameModule::Instance()) s->ClearTempFolder();
    }
    engine::SceneManager::LoadSceneAsync(loadVexelScene, engine::LoadSceneMode::Single);
}

void InitializeScene::ShowNewVersionPanel(const std::string& newVersion) {
    engine::GameObject* panel = newVersionPanel.get();
    if (!panel) return;
    // The build part is dropped for display only; the check in FetchRoutine compares the full
    // strings.
    std::string app = VersionWithoutBuild(AppVersion());
    std::string next = VersionWithoutBuild(newVersion);
    SetLabelText(ChildAt(panel, "Window/Store/_name"),
                 engine::text::ToUpperInvariant(VRAX::ApplicationCommonData::CurrentStoreConfig().storeName));
    SetLabelText(ChildAt(panel, "Window/_version"),
                 VRAX::VRAXLocalizator::GetText(kTextCurrentVersion) + ": " + app + " / " +
                     VRAX::VRAXLocalizator::GetText(kTextNewVersion) + ": " + next);
    panel->SetActive(true);
}

void InitializeScene::ClickUpdateGame() {
    auto r = engine::Opener::OpenURL(VRAX::ApplicationCommonData::GetCurrentStoreURL());
    if (!r.ok()) Log::Warning(std::string(kTag) + "cannot open the store page: " + r.error);
}

void InitializeScene::QuitTheGame() { engine::Application::Quit(0); }

std::string InitializeScene::GetStringValueFromParam(const std::string& param) { return ValuePartOf(param); }

int InitializeScene::GetIntValueFromParam(const std::string& param) {
    // A result of 0 is ambiguous: both "0" and unreadable text give it.
    return engine::text::TryParseInt(ValuePartOf(param)).value_or(0);
}

}  // namespace ProjectHalcyra

// The strings are independent of the C++ names: renaming a member does not change the name it is
// registered under, and changing a string breaks whatever looks the member up by it.
YUVO_REGISTER(ProjectHalcyra::InitializeScene) {
    using S = ProjectHalcyra::InitializeScene;
    type.Field("adsManager", &S::adsManager)
        .Field("analyticObj", &S::analyticObj)
        .Field("loaderSlider", &S::loaderSlider)
        .Field("gdprPanel", &S::gdprPanel)
        .Field("newVersionPanel", &S::newVersionPanel)
        .Field("noInternetPanel", &S::noInternetPanel)
        .Field("black", &S::black)
        .Field("autoStartInitialize", &S::autoStartInitialize)
        .Field("loadVexelScene", &S::loadVexelScene)
        .Method("StartGameInitialize", &S::StartGameInitialize)
        .Method("GetOnlineGameData", &S::GetOnlineGameData)
        .Method("BeginGameLoad", &S::BeginGameLoad)
        .Method("ClickAgreeGDPR", &S::ClickAgreeGDPR)
        .Method("ClickShowPrivacyPolicy", &S::ClickShowPrivacyPolicy)
        .Method("ShowHeadphonesNotification", &S::ShowHeadphonesNotification)
        .Method("HeadphonesNotificationClickContinue", &S::HeadphonesNotificationClickContinue)
        .Method("ShowNewVersionPanel", &S::ShowNewVersionPanel)
        .Method("ClickUpdateGame", &S::ClickUpdateGame)
        .Method("QuitTheGame", &S::QuitTheGame)
        .Method("ActivateLoadedScene", &S::ActivateLoadedScene);
}
