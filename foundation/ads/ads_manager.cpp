/*
 * Routes the game's ad requests to one provider and decides when a request is paid out without
 * showing an ad. Initialize must run first: it starts the provider, which reports back through
 * OnProviderStarted, and until then Update and the load and banner calls do nothing. A reward
 * request fills the single pending slot, adsReward, then goes to the provider at once or after a
 * short delay. The provider later calls SendRewardToPlayer, which empties the slot, messages the
 * target and hides the loading panel.
 */
#include "foundation/ads/ads_manager.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/io/prefs.h"
#include "engine/net/web_request.h"
#include "foundation/localization/vrax_localizator.h"

namespace VRAX {

namespace {
// Puts the text on the first component of the object with a text field (the
// label), whichever widget type it is.
void SetLabelText(engine::GameObject* go, const std::string& text) {
    if (!go) return;
    for (const auto& c : go->components()) {
        const engine::FieldInfo* f = c->GetType().FindField("text");
        // A "text" field of another type is passed over and the search goes on, since the value
        // set here is a string.
        if (f && f->typeName == "String") {
            f->set(c.get(), engine::Value(text));
            return;
        }
    }
}

}  // namespace

AdsManager* AdsManager::Instance() {
    // The base class must be named here, as an unqualified Instance() would call this function
    // again without end. The result can be null even after the log, so callers still check it.
    AdsManager* instance = SingleInstance::Instance();
    if (!instance) engine::Log::Error("[AdsManager] error!");
    return instance;
}

void AdsManager::Awake() {
    engine::DontDestroyOnLoad(gameObject());
    // The panel (and the ad screen beside it) must outlive the start-up scene
    // as the front does, or the first request in the next scene finds none.
    if (engine::GameObject* panel = loadingUI.get()) engine::DontDestroyOnLoad(panel);
}

AdsProvider* AdsManager::Provider() {
    AdsProvider* p = adsProvider.get();
    if (!p) engine::Log::Error("[AdsManager] no ads provider is set");
    return p;
}

// ---- start

void AdsManager::Initialize(engine::TrackingStatus tracking) {
    // Stored before the start because the provider asks for ConsentOptions() while it initializes.
    trackingStatus = tracking;
    Initialize();
}

void AdsManager::Initialize() {
    if (Initialized || starting_) return;
    // A missing key reads as 1, so ads are on by default. A stored 0 turns ShowAds off and leaves
    // Initialized false, after which rewarded requests are granted without an ad.
    if (engine::PlayerPrefs::GetInt(kAppAdsKey, 1) == 0) {
        ShowAds = false;
        return;
    }
    if (!ShowAds) return;
    interstitialTimer_ = interstitialAutoLoadingTime;
    rewardedTimer_ = rewardedAutoLoadingTime;
    AdsProvider* p = Provider();
    if (!p) return;
    // Set before the provider is called, so a completion that arrives inside p->Initialize() can
    // clear it again. The object is switched on first because a provider may need its own frame
    // updates to finish starting.
    starting_ = true;
    p->gameObject()->SetActive(true);
    p->Initialize();
}

engine::AdsStartOptions AdsManager::ConsentOptions() const {
    engine::AdsStartOptions o;
    // Only a stored 1 counts as consent; a missing answer reads as 0. In the same way every
    // tracking status but Authorized, including NotDetermined, leaves the data sale option off.
    o.userConsent = engine::PlayerPrefs::GetInt(kConsentKey, 0) == 1;
    o.saleOfDataOptIn = trackingStatus == engine::TrackingStatus::Authorized;
    o.muteAdSounds = true;
    o.interstitialForRewardedWhenCheaper = true;
    return o;
}

void AdsManager::OnProviderStarted(bool ok) {
    (void)ok;
    starting_ = false;
    // A failed start still counts as started: loads and shows then simply
    // find no ad ready, and nothing waits on a start that never comes.
    Initialized = true;
}

// ---- automatic loading

void AdsManager::Update() {
    if (!Initialized) return;
    // Unscaled time keeps ads loading while the game is paused through its time scale.
    const float dt = engine::Time::unscaledDeltaTime();
    if (interstitialAutoLoading) {
        // The load check comes on the update after the timer runs out: with 0.01 s left and a
        // 0.016 s frame the timer drops to -0.006, and the next update checks and restarts it at
        // the full 8 s. The overshoot is not carried over.
        if (interstitialTimer_ > 0) {
            interstitialTimer_ -= dt;
        } else {
            if (!InterstitialIsLoaded()) LoadInterstitial();
            interstitialTimer_ = interstitialAutoLoadingTime;
        }
    }
    if (rewardedAutoLoading) {
        if (rewardedTimer_ > 0) {
            rewardedTimer_ -= dt;
        } else {
            if (!RewardedIsLoaded()) LoadRewarded();
            rewardedTimer_ = rewardedAutoLoadingTime;
        }
    }
}

// ---- interstitial and rewarded

void AdsManager::ShowInterstitial(bool withReward) {
    if (!Initialized) return;
    if (ShowAds) {
        // With ads on, the flag travels with the call so the provider knows that closing this
        // interstitial earns the reward. With ads off, the reward is granted at once.
        if (AdsProvider* p = Provider()) p->ShowInterstitial(withReward);
    } else if (withReward) {
        SendRewardToPlayer();
    }
}

void AdsManager::ShowRewarded(engine::GameObject* obj, const std::string& rewardMethod,
                              const engine::Value& rewardParam) {
    // There is one slot, so a newer request replaces a reward that is still pending.
    adsReward = {obj, rewardMethod, rewardParam};
    if (!ShowAds) {
        SendRewardToPlayer();
        return;
    }
    // The panel goes up before the delay so the player sees a response at once. It also marks the
    // player as waiting, which LoadingUIShown() reports to the provider.
    ShowLoadAdUI();
    StartCoroutine(ShowRewardedAfterDelay());
}

engine::Routine AdsManager::ShowRewardedAfterDelay() {
    // Real time, so the wait also ends while the time scale is zero.
    co_await engine::WaitForSecondsRealtime(delayForShowAd);
    ServeRewarded();
}

void AdsManager::ServeRewarded() {
    AdsProvider* p = Provider();
    if (!p) return;
    if (!allowUseInterstitialLikeRewarded) {
        p->ShowRewarded();
        return;
    }
    // With the defaults (counter 1, limit 2) the first request raises the counter to 2 and uses a
    // rewarded ad, and the second finds 2 < 2 false, resets to 0 and tries an interstitial.
    // Requests three and four raise it to 1 and 2 again, so the next interstitial turn is the
    // fifth.
    if (currRewardedStepToInterstitial < stepsToInterstitial) {
        ++currRewardedStepToInterstitial;
        p->ShowRewarded();
        return;
    }
    currRewardedStepToInterstitial = 0;
    // The counter is already reset, so a turn without a loaded interstitial is spent on a rewarded
    // ad and not saved for the next request.
    if (InterstitialIsLoaded())
        ShowInterstitial(true);
    else
        p->ShowRewarded();
}

void AdsManager::ShowRewardedImmediately(engine::GameObject* obj, const std::string& rewardMethod,
                                         const engine::Value& rewardParam) {
    adsReward = {obj, rewardMethod, rewardParam};
    if (!ShowAds) {
        SendRewardToPlayer();
        return;
    }
    ServeRewarded();
}

void AdsManager::ShowInterstitialWithReward(engine::GameObject* obj, const std::string& method,
                                            const engine::Value& param) {
    adsReward = {obj, method, param};
    // The fallback stores the same reward again and may still choose an interstitial if one has
    // loaded by then.
    if (InterstitialIsLoaded())
        ShowInterstitial(true);
    else
        ShowRewardedImmediately(obj, method, param);
}

void AdsManager::SendRewardToPlayer() {
    // One grant per request: a second completion of the same ad finds nothing pending.
    AdsReward reward = std::exchange(adsReward, {});
    // The slot is empty before the message goes out, so a reward method that requests another ad
    // fills it without being overwritten here. An empty method name sends nothing, but the panel
    // still closes.
    if (engine::GameObject* target = reward.targetGO.get()) {
        if (!reward.methodName.empty()) target->SendMessage(reward.methodName, reward.param);
    } else if (!reward.methodName.empty()) {
        engine::Log::Warning("[AdsManager] the reward's target is gone: " + reward.methodName);
    }
    HideLoadAdUI();
}

// ---- loading panel

engine::GameObject* AdsManager::PanelChild(const char* name) const {
    engine::GameObject* panel = loadingUI.get();
    if (!panel) return nullptr;
    engine::Transform* t = panel->transform()->Find(name);
    return t ? t->gameObject() : nullptr;
}

void AdsManager::ShowLoadAdUI() {
    engine::GameObject* panel = loadingUI.get();
    if (!panel) return;
    const bool online = engine::Net::Reachability() != engine::NetworkReachability::None;
    loadingTextId_ = online ? kTextLoading : kTextNoNetwork;
    SetLabelText(PanelChild("Text"), VRAXLocalizator::GetText(loadingTextId_));
    // Offline no countdown is started, so the abort button is shown straight away as the player's
    // way out. The timer messages are optional, and a panel without a timer still works.
    if (online) {
        panel->SendMessage("StartTimer", {}, engine::SendMessageOptions::DontRequireReceiver);
    } else {
        if (engine::GameObject* abort = PanelChild("ButtonABORT")) abort->SetActive(true);
    }
    panel->SetActive(true);
}

void AdsManager::HideLoadAdUI() {
    engine::GameObject* panel = loadingUI.get();
    if (!panel) return;
    panel->SendMessage("StopTimer", {}, engine::SendMessageOptions::DontRequireReceiver);
    panel->SetActive(false);
    // Hidden again so that the next online wait does not open with the button left over from an
    // offline one.
    if (engine::GameObject* abort = PanelChild("ButtonABORT")) abort->SetActive(false);
}

bool AdsManager::LoadingUIShown() const {
    engine::GameObject* panel = loadingUI.get();
    // A panel that is on but sits under an inactive parent does not count as shown.
    return panel && panel->activeInHierarchy();
}

// ---- forwards

bool AdsManager::InterstitialIsLoaded() {
    // Reads the reference directly and not through Provider(), so polling without a provider
    // answers false and logs no error.
    AdsProvider* p = adsProvider.get();
    return p && p->InterstitialIsLoaded();
}

bool AdsManager::RewardedIsLoaded() {
    AdsProvider* p = adsProvider.get();
    return p && p->RewardedIsLoaded();
}

void AdsManager::LoadInterstitial() {
    if (!Initialized) return;
    if (AdsProvider* p = Provider()) p->LoadInterstitial();
}

void AdsManager::LoadRewarded() {
    if (!Initialized || !ShowAds) return;
    if (AdsProvider* p = Provider()) p->LoadRewarded();
}

void AdsManager::LoadBanner() {
    if (!Initialized) return;
    if (AdsProvider* p = Provider()) p->LoadBanner();
}

void AdsManager::ShowBanner() {
    if (!Initialized || !ShowAds) return;
    if (AdsProvider* p = Provider()) p->ShowBanner();
}

void AdsManager::HideBanner() {
    // Hiding and destroying do not ask for ShowAds, so a banner already on screen can still be
    // removed after ads are turned off.
    if (!Initialized) return;
    if (AdsProvider* p = Provider()) p->HideBanner();
}

void AdsManager::DestroyBanner() {
    if (!Initialized) return;
    if (AdsProvider* p = Provider()) p->DestroyBanner();
}

}  // namespace VRAX

// These strings are the names used for lookup through the type registry, so renaming one breaks
// whatever refers to it. The cast picks the Initialize overload without arguments.
YUVO_REGISTER(VRAX::AdsManager) {
    using VRAX::AdsManager;
    type.Field("ShowAds", &AdsManager::ShowAds)
        .Field("adsProvider", &AdsManager::adsProvider)
        .Field("interstitialAutoLoading", &AdsManager::interstitialAutoLoading)
        .Field("interstitialAutoLoadingTime", &AdsManager::interstitialAutoLoadingTime)
        .Field("rewardedAutoLoading", &AdsManager::rewardedAutoLoading)
        .Field("rewardedAutoLoadingTime", &AdsManager::rewardedAutoLoadingTime)
        .Field("allowUseInterstitialLikeRewarded", &AdsManager::allowUseInterstitialLikeRewarded)
        .Field("stepsToInterstitial", &AdsManager::stepsToInterstitial)
        .Field("currRewardedStepToInterstitial", &AdsManager::currRewardedStepToInterstitial)
        .Field("delayForShowAd", &AdsManager::delayForShowAd)
        .Field("loadingUI", &AdsManager::loadingUI)
        .Method("Initialize", static_cast<void (AdsManager::*)()>(&AdsManager::Initialize))
        .Method("ShowInterstitial", &AdsManager::ShowInterstitial)
        .Method("ShowLoadAdUI", &AdsManager::ShowLoadAdUI)
        .Method("HideLoadAdUI", &AdsManager::HideLoadAdUI)
        .Method("SendRewardToPlayer", &AdsManager::SendRewardToPlayer)
        .Method("LoadInterstitial", &AdsManager::LoadInterstitial)
        .Method("LoadRewarded", &AdsManager::LoadRewarded);
}
