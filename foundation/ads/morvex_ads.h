#pragma once
// The binding of the ads front over the engine's ads service (the house
// provider on the desktop, a scripted double in tests). It forwards loads and
// shows, answers the ready queries, turns the service's events into the
// front's reward and panel calls, and reports each impression's revenue to the
// analytics collector.

#include <functional>
#include <memory>

#include "engine/core/single_instance.h"
#include "engine/platform/ads.h"
#include "foundation/ads/ads_provider.h"

namespace VRAX {

class MorvexAds : public AdsProvider, public engine::SingleInstance<MorvexAds> {
    YUVO_COMPONENT(MorvexAds, AdsProvider)
public:
    // The registered binding; logs "[MorvexAds] Not Found!" when none.
    static MorvexAds* Instance();

    bool Initialized = false;
    // The interstitial being shown stands in for a rewarded ad.
    bool interstitialLikeRewarded = false;

    void Initialize() override;
    void LoadBanner() override;
    void ShowBanner() override;
    void HideBanner() override;
    void DestroyBanner() override;
    void LoadInterstitial() override;
    void ShowInterstitial(bool likeRewarded) override;
    void OnInterstitialClosed() override;
    bool InterstitialIsLoaded() override;
    void LoadRewarded() override;
    void ShowRewarded() override;
    void SendRewardToPlayer() override;
    bool RewardedIsLoaded() override;
    void OnRewardedClosed() override;

    // The platform's tracking-consent prompt; `done` gets the answer once
    // (start-up hands it to AdsManager::Initialize). Switches this object on.
    void RequestTrackingAuthorization(std::function<void(engine::TrackingStatus)> done);

    // The ads service in use; the desktop house provider unless one was set.
    engine::AdsProvider& Service();
    void SetService(std::unique_ptr<engine::AdsProvider> service);
    bool bannerShown() const { return bannerExists_ && bannerVisible_; }

    void Update() override;

private:
    void Bind(engine::AdsProvider& service);
    void OnStarted(bool ok, const std::string& error);
    void OnLoaded(engine::AdKind kind);
    void OnLoadFailed(engine::AdKind kind, const std::string& error);
    void OnImpression(const engine::AdImpression& imp);

    std::unique_ptr<engine::AdsProvider> service_;
    bool starting_ = false;
    // A stand-in interstitial was asked for while none was ready; the player waits on the panel.
    bool waitingInterstitial_ = false;
    bool bannerExists_ = false;
    bool bannerVisible_ = false;
};

}  // namespace VRAX
