#pragma once
// The binding between the ads front and one mediation back end. Every
// operation is empty in this base (the two queries answer false), so a scene
// without a real binding simply shows no ads.

#include "engine/core/behaviour.h"

namespace VRAX {

class AdsProvider : public engine::Behaviour {
    YUVO_COMPONENT(AdsProvider, engine::Behaviour)
public:
    virtual void Initialize() {}
    virtual void LoadBanner() {}
    virtual void ShowBanner() {}
    virtual void HideBanner() {}
    virtual void DestroyBanner() {}
    virtual void LoadInterstitial() {}
    // whenRewarded: the interstitial stands in for a rewarded ad.
    virtual void ShowInterstitial(bool whenRewarded) { (void)whenRewarded; }
    virtual void OnInterstitialClosed() {}
    virtual bool InterstitialIsLoaded() { return false; }
    virtual void LoadRewarded() {}
    virtual void ShowRewarded() {}
    virtual void SendRewardToPlayer() {}
    virtual bool RewardedIsLoaded() { return false; }
    virtual void OnRewardedClosed() {}
};

}  // namespace VRAX
