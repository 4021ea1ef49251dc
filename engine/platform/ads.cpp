/*
 * Plays an ad provider under a test's control: requests are logged in calls, and their outcomes
 * come from the test's own calls, which raise the events. Start and tracking callbacks queue up
 * until the test answers them, while Show answers at once from the loaded and showing flags.
 */
#include "engine/platform/ads.h"

namespace engine {

const char* AdKindName(AdKind k) { return k == AdKind::Rewarded ? "Rewarded" : "Interstitial"; }

void ScriptedAdsProvider::Start(const AdsStartOptions& options, StartDone done) {
    calls.push_back("Start");
    lastOptions = options;
    if (started_) {
        if (done) done(true, {});
        return;
    }
    startDone_.push_back(std::move(done));
}

void ScriptedAdsProvider::CompleteStart(bool ok, const std::string& error) {
    started_ = true;
    // The queue is moved out before the callbacks run, so one that calls Start again cannot change
    // the list being walked.
    auto waiting = std::move(startDone_);
    startDone_.clear();
    for (auto& d : waiting)
        if (d) d(ok, error);
}

void ScriptedAdsProvider::Load(AdKind kind) { calls.push_back(std::string("Load ") + AdKindName(kind)); }

void ScriptedAdsProvider::FinishLoad(AdKind kind, bool filled) {
    loaded_[static_cast<int>(kind)] = filled;
    if (filled) {
        if (events.loaded) events.loaded(kind);
    } else if (events.loadFailed) {
        events.loadFailed(kind, "No fill");
    }
}

bool ScriptedAdsProvider::Show(AdKind kind) {
    calls.push_back(std::string("Show ") + AdKindName(kind));
    // The attempt is logged even when refused. A successful Show uses up the load, so the same
    // kind needs another FinishLoad or SetLoaded before it can show again.
    if (showing_ || !loaded_[static_cast<int>(kind)]) return false;
    loaded_[static_cast<int>(kind)] = false;
    showing_ = true;
    showingKind_ = kind;
    if (events.shown) events.shown(kind);
    return true;
}

void ScriptedAdsProvider::CompleteReward() {
    if (events.rewardCompleted) events.rewardCompleted();
}

void ScriptedAdsProvider::Close() {
    if (!showing_) return;
    // Cleared before the event, so a closed handler can show the next loaded ad straight away.
    showing_ = false;
    if (events.closed) events.closed(showingKind_);
}

void ScriptedAdsProvider::RaiseImpression(const AdImpression& imp) {
    if (events.impression) events.impression(imp);
}

void ScriptedAdsProvider::RequestTrackingAuthorization(std::function<void(TrackingStatus)> done) {
    calls.push_back("Tracking");
    trackingDone_.push_back(std::move(done));
}

void ScriptedAdsProvider::AnswerTracking(TrackingStatus status) {
    auto waiting = std::move(trackingDone_);
    trackingDone_.clear();
    for (auto& d : waiting)
        if (d) d(status);
}

}  // namespace engine
