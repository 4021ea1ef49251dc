#pragma once
// The ads front the game calls: one per app, kept across scene loads. It
// starts the binding, keeps interstitials and rewarded ads loaded on two
// real-time timers, shows the loading panel while the player waits, holds the
// pending reward and swaps every third rewarded request (by default) for a
// loaded interstitial.
//
// A reward is a method name called on the components of a target object
// through the type registry, with an int, a string or no argument, so only
// registered methods can be granted.

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/single_instance.h"
#include "engine/core/value.h"
#include "engine/platform/ads.h"
#include "foundation/ads/ads_provider.h"

namespace VRAX {

struct AdsReward {
    engine::Ref<engine::GameObject> targetGO;
    std::string methodName;
    engine::Value param;  // none: the method takes no argument
};

class AdsManager : public engine::Behaviour, public engine::SingleInstance<AdsManager> {
    YUVO_COMPONENT(AdsManager, engine::Behaviour)
public:
    static constexpr const char* kAppAdsKey = "app_ads";
    static constexpr const char* kConsentKey = "GDPR";
    // Localized texts of the loading panel.
    static constexpr int kTextLoading = 15;
    static constexpr int kTextNoNetwork = 14;

    // The registered front; logs "[AdsManager] error!" when none.
    static AdsManager* Instance();

    bool Initialized = false;
    bool ShowAds = true;
    engine::Ref<AdsProvider> adsProvider;
    bool interstitialAutoLoading = true;
    float interstitialAutoLoadingTime = 8;
    bool rewardedAutoLoading = true;
    float rewardedAutoLoadingTime = 8;
    bool allowUseInterstitialLikeRewarded = true;
    int stepsToInterstitial = 2;
    int currRewardedStepToInterstitial = 1;
    float delayForShowAd = 0.2f;
    // The loading panel: children "Text" (label) and "ButtonABORT"; its
    // countdown timer answers "StartTimer" and "StopTimer" by name. Its root
    // object is kept across scene loads with the front.
    engine::Ref<engine::GameObject> loadingUI;
    AdsReward adsReward;

    // The answer of the tracking-consent request; with the stored consent it
    // decides what the binding tells the ads service (no answer: opted out).
    engine::TrackingStatus trackingStatus = engine::TrackingStatus::NotDetermined;

    void Initialize();
    // The completion of the tracking-consent request: remembers its answer, then starts.
    void Initialize(engine::TrackingStatus tracking);
    // Consent handed to the ads service: the stored "GDPR" answer and the tracking answer.
    engine::AdsStartOptions ConsentOptions() const;
    // Called by the binding once the service reports how its start went.
    void OnProviderStarted(bool ok);

    void ShowInterstitial(bool withReward);
    void ShowRewarded(engine::GameObject* obj, const std::string& rewardMethod, const engine::Value& rewardParam = {});
    void ShowRewardedImmediately(engine::GameObject* obj, const std::string& rewardMethod,
                                 const engine::Value& rewardParam = {});
    void ShowInterstitialWithReward(engine::GameObject* obj, const std::string& method,
                                    const engine::Value& param = {});

    void SendRewardToPlayer();
    void ShowLoadAdUI();
    void HideLoadAdUI();
    bool LoadingUIShown() const;
    // The localized text id the panel's label shows (15 waiting, 14 offline; 0 before).
    int loadingTextId() const { return loadingTextId_; }

    bool InterstitialIsLoaded();
    bool RewardedIsLoaded();
    void LoadInterstitial();
    void LoadRewarded();
    void LoadBanner();
    void ShowBanner();
    void HideBanner();
    void DestroyBanner();

    void Awake() override;
    void Update() override;

    float interstitialTimer() const { return interstitialTimer_; }
    float rewardedTimer() const { return rewardedTimer_; }

private:
    engine::Routine ShowRewardedAfterDelay();
    // The substitution rule: a rewarded request served by a rewarded ad or a loaded interstitial.
    void ServeRewarded();
    AdsProvider* Provider();
    engine::GameObject* PanelChild(const char* name) const;

    float interstitialTimer_ = 0;
    float rewardedTimer_ = 0;
    bool starting_ = false;
    int loadingTextId_ = 0;
};

}  // namespace VRAX
