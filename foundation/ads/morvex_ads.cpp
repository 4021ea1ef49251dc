/*
 * Connects the ads front to an ad service and turns the service's events into rewards, panel
 * changes and revenue analytics. A show request with no ad ready starts a load and, if a reward
 * depends on it, puts up the loading panel; OnLoaded then shows the ad if the panel is still up.
 * waitingInterstitial_ and interstitialLikeRewarded carry an interstitial request from the show
 * call to the later events. Update drives the service, so this object must stay active for answers
 * to arrive.
 */
#include "foundation/ads/morvex_ads.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/house_ads.h"
#include "foundation/ads/ads_manager.h"
#include "foundation/analytics/collect_analytics.h"

namespace VRAX {

namespace {
// Rounded to five decimals, halves to even (the default rounding mode,
// which nothing in the program changes).
double RoundFive(double v) { return std::nearbyint(v * 1e5) / 1e5; }

}  // namespace

MorvexAds* MorvexAds::Instance() {
    MorvexAds* instance = SingleInstance::Instance();
    if (!instance) engine::Log::Info("[MorvexAds] Not Found!");
    return instance;
}

engine::AdsProvider& MorvexAds::Service() {
    // Built on first use, so another service should be set before anything calls this. Setting a
    // new one destroys the old, so the returned reference must not be kept across SetService.
    if (!service_) SetService(std::make_unique<engine::HouseAdsProvider>());
    return *service_;
}

void MorvexAds::SetService(std::unique_ptr<engine::AdsProvider> service) {
    service_ = std::move(service);
    if (service_) Bind(*service_);
}

void MorvexAds::Bind(engine::AdsProvider& s) {
    s.events.loaded = [this](engine::AdKind k) { OnLoaded(k); };
    s.events.loadFailed = [this](engine::AdKind k, const std::string& e) { OnLoadFailed(k, e); };
    s.events.shown = [](engine::AdKind) {};
    s.events.impression = [this](const engine::AdImpression& imp) { OnImpression(imp); };
    s.events.closed = [this](engine::AdKind k) {
        if (k == engine::AdKind::Interstitial)
            OnInterstitialClosed();
        else
            OnRewardedClosed();
    };
    s.events.rewardCompleted = [this] { SendRewardToPlayer(); };
}

// ---- start

void MorvexAds::Initialize() {
    AdsManager* front = AdsManager::Instance();
    // The player's own answers; without a front nothing was agreed to.
    engine::AdsStartOptions options = front ? front->ConsentOptions() : engine::AdsStartOptions{};
    engine::AdsProvider& service = Service();
    if (Initialized) {
        // No completion is passed, so the front is not told a second time that the start finished.
        service.Start(options, nullptr);  // applies the answers again
        return;
    }
    // While a start is under way the answers are handed over again; only the
    // first completion counts.
    starting_ = true;
    service.Start(options, [this](bool ok, const std::string& error) { OnStarted(ok, error); });
}

void MorvexAds::OnStarted(bool ok, const std::string& error) {
    // Two Initialize calls during one start can bring two completions; the first clears the flag
    // and the second stops here.
    if (!starting_) return;
    starting_ = false;
    if (!ok) engine::Log::Warning("[Mobile ADS] Morvex start failed: " + error);
    // Started whatever the outcome: a failed start leaves no ad to load.
    Initialized = true;
    engine::Log::Info("[Mobile ADS] Morvex Initialized");
    if (AdsManager* f = AdsManager::Instance()) f->OnProviderStarted(ok);
}

void MorvexAds::RequestTrackingAuthorization(std::function<void(engine::TrackingStatus)> done) {
    // The service answers from its frame step, which runs only while this object is on.
    gameObject()->SetActive(true);
    Service().RequestTrackingAuthorization(std::move(done));
}

// ---- interstitial

void MorvexAds::LoadInterstitial() { Service().Load(engine::AdKind::Interstitial); }

bool MorvexAds::InterstitialIsLoaded() { return Service().IsLoaded(engine::AdKind::Interstitial); }

void MorvexAds::ShowInterstitial(bool likeRewarded) {
    engine::AdsProvider& service = Service();
    // Recorded before Show because the closed event reads it. Clearing the wait drops any earlier
    // request still waiting for an interstitial.
    interstitialLikeRewarded = likeRewarded;
    waitingInterstitial_ = false;
    // If Show refuses an ad that was reported as loaded, the code goes on to load another. For a
    // request without a reward that load only prepares a later one, and no panel opens.
    if (service.IsLoaded(engine::AdKind::Interstitial) && service.Show(engine::AdKind::Interstitial)) return;
    service.Load(engine::AdKind::Interstitial);
    if (likeRewarded) {
        // Shown when it arrives while the player still waits; the panel closes if it cannot load.
        waitingInterstitial_ = true;
        if (AdsManager* front = AdsManager::Instance()) front->ShowLoadAdUI();
    }
}

void MorvexAds::OnInterstitialClosed() {
    if (!interstitialLikeRewarded) return;
    // Cleared before the grant, so a repeated close event pays nothing and a new request made by
    // the reward method keeps its own flag.
    interstitialLikeRewarded = false;
    if (AdsManager* front = AdsManager::Instance()) front->SendRewardToPlayer();
}

// ---- rewarded

void MorvexAds::LoadRewarded() { Service().Load(engine::AdKind::Rewarded); }

bool MorvexAds::RewardedIsLoaded() { return Service().IsLoaded(engine::AdKind::Rewarded); }

void MorvexAds::ShowRewarded() {
    engine::AdsProvider& service = Service();
    if (service.IsLoaded(engine::AdKind::Rewarded) && service.Show(engine::AdKind::Rewarded)) return;
    // Only a warning: the load is still requested and the panel still opens.
    if (!service.isStarted()) engine::Log::Warning("[MorvexAds] the ads service is not started; no ad can load");
    service.Load(engine::AdKind::Rewarded);
    // There is no waiting flag for rewarded ads; the open panel is what lets OnLoaded show the ad
    // on arrival.
    if (AdsManager* front = AdsManager::Instance()) front->ShowLoadAdUI();
}

void MorvexAds::SendRewardToPlayer() {
    if (AdsManager* front = AdsManager::Instance()) front->SendRewardToPlayer();
}

void MorvexAds::OnRewardedClosed() {
    if (AdsManager* front = AdsManager::Instance()) front->HideLoadAdUI();
}

// ---- service events

void MorvexAds::OnLoaded(engine::AdKind kind) {
    AdsManager* front = AdsManager::Instance();
    const bool waiting = front && front->LoadingUIShown();
    engine::AdsProvider& service = Service();
    if (kind == engine::AdKind::Interstitial) {
        engine::Log::Info("[Morvex] Interstitial Loaded");
        // An interstitial loaded in the background by the front's timer stops here and stays ready
        // for a later request.
        if (!waitingInterstitial_) return;
        waitingInterstitial_ = false;
        // If the player has closed the panel meanwhile, the wait ends and the ad is kept instead
        // of shown.
        if (waiting) service.Show(engine::AdKind::Interstitial);
        return;
    }
    if (!waiting) return;
    // If Show fails, both flags stay set, so an awaited interstitial can still serve the request.
    if (service.Show(engine::AdKind::Rewarded)) {
        // The rewarded ad now serves the request a stand-in interstitial was awaited for.
        waitingInterstitial_ = false;
        interstitialLikeRewarded = false;
    }
}

void MorvexAds::OnLoadFailed(engine::AdKind kind, const std::string& error) {
    // Only an interstitial that a reward request is waiting for matters here; failures of
    // background loads change nothing.
    if (kind != engine::AdKind::Interstitial || !waitingInterstitial_) return;
    waitingInterstitial_ = false;
    interstitialLikeRewarded = false;
    engine::Log::Warning("[Morvex] Interstitial failed to load: " + error);
    if (AdsManager* front = AdsManager::Instance()) front->HideLoadAdUI();
}

void MorvexAds::OnImpression(const engine::AdImpression& imp) {
    // Without a disclosed price the impression is left out altogether, from the watched count as
    // well as the revenue.
    if (imp.accuracy == engine::AdPriceAccuracy::Undisclosed) return;
    CollectAnalytics* analytics = CollectAnalytics::Instance();
    if (!analytics) return;
    const double revenue = imp.revenueUsd();
    analytics->AdRevenueLogEvent("Morvex_" + imp.network, revenue, "USD", imp.impressionId, imp.kind);
    analytics->LogUserCustomAttribute("Watched Ads", 1, CollectAnalytics::AttributeType::CounterInt);
    // The event above carries the exact revenue, while this running total gets it rounded:
    // 0.0123456 becomes 0.01235.
    analytics->LogUserCustomAttribute("Ads Revenue", static_cast<float>(RoundFive(revenue)),
                                      CollectAnalytics::AttributeType::CounterFloat);
}

// ---- banner (a standard banner at the bottom centre)

void MorvexAds::LoadBanner() {
    // Loading also makes the banner visible. Hiding keeps it in existence so ShowBanner can bring
    // it back, but after DestroyBanner it must be loaded again.
    bannerExists_ = true;
    bannerVisible_ = true;
}

void MorvexAds::ShowBanner() {
    if (bannerExists_) bannerVisible_ = true;
}

void MorvexAds::HideBanner() {
    if (bannerExists_) bannerVisible_ = false;
}

void MorvexAds::DestroyBanner() {
    if (!bannerExists_) return;
    bannerExists_ = false;
    bannerVisible_ = false;
}

void MorvexAds::Update() {
    // Uses service_ directly so that a frame step never creates the default service. Unscaled time
    // keeps ads running while the game is paused.
    if (service_) service_->Update(engine::Time::unscaledDeltaTime());
}

}  // namespace VRAX

YUVO_REGISTER(VRAX::MorvexAds) {
    using VRAX::MorvexAds;
    // These are the methods registered here for calls by name; the front reaches the others
    // through the AdsProvider interface.
    type.Method("LoadInterstitial", &MorvexAds::LoadInterstitial)
        .Method("LoadRewarded", &MorvexAds::LoadRewarded)
        .Method("ShowRewarded", &MorvexAds::ShowRewarded);
}
