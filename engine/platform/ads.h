#pragma once
// Full-screen advertisements: the provider interface that the game's ads
// front binds to, and a scriptable test double. Providers raise their events
// on the main thread, from their own calls or from Update().

#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class AdKind { Interstitial, Rewarded };
const char* AdKindName(AdKind k);  // "Interstitial", "Rewarded"

enum class TrackingStatus { NotDetermined, Restricted, Denied, Authorized };

enum class AdPriceAccuracy { Undisclosed, Estimated, Precise };

struct AdImpression {
    AdKind kind = AdKind::Interstitial;
    std::string network;        // the serving network's name
    std::string impressionId;
    double cpm = 0;             // US dollars per thousand impressions
    AdPriceAccuracy accuracy = AdPriceAccuracy::Undisclosed;
    double revenueUsd() const { return cpm / 1000.0; }  // of this one impression
};

// Given at start; a later Start applies them again.
struct AdsStartOptions {
    bool userConsent = false;                     // consent to personalised ads
    bool saleOfDataOptIn = false;                 // opted in to the sale of data
    bool muteAdSounds = true;
    bool interstitialForRewardedWhenCheaper = true;
};

struct AdsEvents {
    std::function<void(AdKind)> loaded;
    std::function<void(AdKind, const std::string& error)> loadFailed;
    std::function<void(AdKind)> shown;
    std::function<void(const AdImpression&)> impression;
    std::function<void(AdKind)> closed;
    std::function<void()> rewardCompleted;  // the rewarded ad was watched to its end
};

class AdsProvider {
public:
    using StartDone = std::function<void(bool ok, const std::string& error)>;
    virtual ~AdsProvider() = default;

    // Completes once through `done`. A second Start applies the options and
    // completes again without starting anew.
    virtual void Start(const AdsStartOptions& options, StartDone done) = 0;
    virtual bool isStarted() const = 0;
    virtual void Load(AdKind kind) = 0;  // nothing while loading, loaded or not started
    virtual bool IsLoaded(AdKind kind) const = 0;
    // Shows a loaded ad; false (and nothing shown) when none is loaded or one is showing.
    virtual bool Show(AdKind kind) = 0;
    virtual bool isShowing() const = 0;
    // The platform's tracking-consent prompt; `done` is called exactly once.
    virtual void RequestTrackingAuthorization(std::function<void(TrackingStatus)> done) = 0;
    // Once per frame, real seconds.
    virtual void Update(float unscaledDt) { (void)unscaledDt; }

    AdsEvents events;
};

// Test double: records each call as a line ("Start", "Load Rewarded",
// "Show Interstitial", "Tracking") and answers only when the test says so.
class ScriptedAdsProvider : public AdsProvider {
public:
    void Start(const AdsStartOptions& options, StartDone done) override;
    bool isStarted() const override { return started_; }
    void Load(AdKind kind) override;
    bool IsLoaded(AdKind kind) const override { return loaded_[static_cast<int>(kind)]; }
    bool Show(AdKind kind) override;
    bool isShowing() const override { return showing_; }
    void RequestTrackingAuthorization(std::function<void(TrackingStatus)> done) override;

    // Script.
    void CompleteStart(bool ok = true, const std::string& error = {});
    void FinishLoad(AdKind kind, bool filled = true);  // raises loaded or loadFailed
    void SetLoaded(AdKind kind, bool loaded) { loaded_[static_cast<int>(kind)] = loaded; }
    void CompleteReward();        // raises rewardCompleted
    void Close();                 // closes the ad being shown
    void RaiseImpression(const AdImpression& imp);
    void AnswerTracking(TrackingStatus status);

    std::vector<std::string> calls;
    AdsStartOptions lastOptions;

private:
    bool started_ = false;
    bool loaded_[2] = {false, false};
    bool showing_ = false;
    AdKind showingKind_ = AdKind::Interstitial;
    std::vector<StartDone> startDone_;
    std::vector<std::function<void(TrackingStatus)>> trackingDone_;
};

}  // namespace engine
