#pragma once
// The desktop ads provider: "house" ads of our own, no network. Loads take a
// configurable latency and fill with a configurable chance; a shown ad is a
// full-screen placeholder with a countdown, after which its close button
// appears and a rewarded ad grants its reward. The UI layer draws the
// placeholder from view() and calls Close() for the close button.
//
// States of each kind: empty -> loading (loadLatency) -> loaded or, without
// fill, empty again (loadFailed "No fill"); loaded -> showing (shown,
// impression) -> countdown over (rewardCompleted for a rewarded ad, close
// button) -> Close() (closed) -> empty. A rewarded ad closed early when
// skipping is allowed is closed without its reward.

#include <cstdint>
#include <random>

#include "engine/platform/ads.h"

namespace engine {

struct HouseAdsConfig {
    float startLatency = 0.2f;
    float loadLatency = 1.0f;
    float fillInterstitial = 1.0f;  // chance 0..1 that a load fills
    float fillRewarded = 1.0f;
    float interstitialSeconds = 5.0f;
    float rewardedSeconds = 15.0f;
    bool rewardedSkippable = true;
    double cpm = 0;
    AdPriceAccuracy accuracy = AdPriceAccuracy::Undisclosed;
    // No tracking prompt exists on the desktop: nobody is asked, so nobody said yes.
    TrackingStatus trackingAnswer = TrackingStatus::NotDetermined;
    float trackingLatency = 0;
    std::uint32_t seed = 1;  // the fill draws are repeatable
};

struct HouseAdView {
    bool visible = false;
    AdKind kind = AdKind::Interstitial;
    float secondsLeft = 0;
    bool closeButton = false;  // the countdown is over
    bool skippable = false;    // a close control may be offered before the end
    bool rewardEarned = false;
};

class HouseAdsProvider : public AdsProvider {
public:
    explicit HouseAdsProvider(HouseAdsConfig config = {});

    void Start(const AdsStartOptions& options, StartDone done) override;
    bool isStarted() const override { return started_; }
    void Load(AdKind kind) override;
    bool IsLoaded(AdKind kind) const override { return slot(kind).state == SlotState::Loaded; }
    bool Show(AdKind kind) override;
    bool isShowing() const override { return view_.visible; }
    void RequestTrackingAuthorization(std::function<void(TrackingStatus)> done) override;
    void Update(float unscaledDt) override;

    // The close button (or the skip control of a skippable rewarded ad);
    // false when there is nothing that may be closed now.
    bool Close();
    const HouseAdView& view() const { return view_; }
    bool isLoading(AdKind kind) const { return slot(kind).state == SlotState::Loading; }
    const HouseAdsConfig& config() const { return config_; }
    void SetConfig(const HouseAdsConfig& c) { config_ = c; }
    const AdsStartOptions& options() const { return options_; }

private:
    enum class SlotState { Empty, Loading, Loaded };
    struct Slot {
        SlotState state = SlotState::Empty;
        float timer = 0;
    };
    Slot& slot(AdKind k) { return slots_[static_cast<int>(k)]; }
    const Slot& slot(AdKind k) const { return slots_[static_cast<int>(k)]; }
    float fill(AdKind k) const { return k == AdKind::Rewarded ? config_.fillRewarded : config_.fillInterstitial; }

    HouseAdsConfig config_;
    AdsStartOptions options_;
    std::mt19937 rng_;
    bool starting_ = false;
    bool started_ = false;
    float startTimer_ = 0;
    StartDone startDone_;
    Slot slots_[2];
    HouseAdView view_;
    int impressions_ = 0;
    struct Tracking {
        float timer;
        std::function<void(TrackingStatus)> done;
    };
    std::vector<Tracking> tracking_;
};

}  // namespace engine
