/*
 * Plays the ad life cycle against timers. Start, Load and RequestTrackingAuthorization set a
 * delay, and Update counts it down and reports the outcome, so the owner must call Update
 * regularly. Each kind has its own slot for loading, while one shared view holds the ad on screen.
 * State is changed before the matching callback runs, so a handler sees the new state and may call
 * back into the provider.
 */
#include "engine/platform/house_ads.h"

namespace engine {

namespace {
// Frame deltas add up with rounding: 0.9 s + 0.1 s must end a 1 s wait.
constexpr float kEps = 1e-4f;
}  // namespace

// The generator is seeded here once; SetConfig later changes chances and times but does not
// restart the sequence of draws.
HouseAdsProvider::HouseAdsProvider(HouseAdsConfig config) : config_(config), rng_(config.seed) {}

void HouseAdsProvider::Start(const AdsStartOptions& options, StartDone done) {
    options_ = options;
    if (started_) {
        if (done) done(true, {});
        return;
    }
    startDone_ = std::move(done);
    if (!starting_) {
        starting_ = true;
        startTimer_ = config_.startLatency;
    }
}

void HouseAdsProvider::Load(AdKind kind) {
    Slot& s = slot(kind);
    // Ignored without an event before the start has finished, or while this kind is loading or
    // loaded, so a repeated call does not restart the timer.
    if (!started_ || s.state != SlotState::Empty) return;
    s.state = SlotState::Loading;
    s.timer = config_.loadLatency;
}

bool HouseAdsProvider::Show(AdKind kind) {
    Slot& s = slot(kind);
    // One ad at a time, whatever its kind.
    if (view_.visible || s.state != SlotState::Loaded) return false;
    // The ad moves from the slot to the view, so the next one of this kind can be loaded while
    // this one is showing.
    s.state = SlotState::Empty;
    view_ = {};
    view_.visible = true;
    view_.kind = kind;
    view_.secondsLeft = kind == AdKind::Rewarded ? config_.rewardedSeconds : config_.interstitialSeconds;
    view_.skippable = kind == AdKind::Rewarded && config_.rewardedSkippable;
    if (events.shown) events.shown(kind);
    if (events.impression) {
        AdImpression imp;
        imp.kind = kind;
        imp.network = "House";
        imp.impressionId = "house-" + std::to_string(++impressions_);
        imp.cpm = config_.cpm;
        imp.accuracy = config_.accuracy;
        events.impression(imp);
    }
    return true;
}

bool HouseAdsProvider::Close() {
    if (!view_.visible || !(view_.closeButton || view_.skippable)) return false;
    // Kept aside because resetting the view also resets its kind. The view is cleared before the
    // event so that a handler can show another ad at once.
    AdKind kind = view_.kind;
    view_ = {};
    if (events.closed) events.closed(kind);
    return true;
}

void HouseAdsProvider::RequestTrackingAuthorization(std::function<void(TrackingStatus)> done) {
    tracking_.push_back({config_.trackingLatency, std::move(done)});
}

void HouseAdsProvider::Update(float dt) {
    if (starting_) {
        startTimer_ -= dt;
        if (startTimer_ <= kEps) {
            starting_ = false;
            started_ = true;
            auto done = std::move(startDone_);
            startDone_ = nullptr;
            if (done) done(true, {});
        }
    }

    for (int k = 0; k < 2; ++k) {
        Slot& s = slots_[k];
        if (s.state != SlotState::Loading) continue;
        s.timer -= dt;
        if (s.timer > kEps) continue;
        auto kind = static_cast<AdKind>(k);
        // One draw per finished load, from 0 up to but not including 1: a chance of 1 fills every
        // time, 0 never, 0.25 about one time in four.
        float draw = std::uniform_real_distribution<float>(0.0f, 1.0f)(rng_);
        if (draw < fill(kind)) {
            s.state = SlotState::Loaded;
            if (events.loaded) events.loaded(kind);
        } else {
            s.state = SlotState::Empty;
            if (events.loadFailed) events.loadFailed(kind, "No fill");
        }
    }

    // Once the close button is there the countdown no longer runs, so the reward is given once per
    // showing.
    if (view_.visible && !view_.closeButton) {
        view_.secondsLeft -= dt;
        if (view_.secondsLeft <= kEps) {
            view_.secondsLeft = 0;
            view_.closeButton = true;
            if (view_.kind == AdKind::Rewarded) {
                view_.rewardEarned = true;
                if (events.rewardCompleted) events.rewardCompleted();
            }
        }
    }

    if (!tracking_.empty()) {
        // Due callbacks are collected first and called after the loop, because one that requests
        // authorization again appends to tracking_ and would invalidate the iterator.
        std::vector<std::function<void(TrackingStatus)>> due;
        for (auto it = tracking_.begin(); it != tracking_.end();) {
            it->timer -= dt;
            if (it->timer <= kEps) {
                due.push_back(std::move(it->done));
                it = tracking_.erase(it);
            } else {
                ++it;
            }
        }
        for (auto& d : due)
            if (d) d(config_.trackingAnswer);
    }
}

}  // namespace engine
