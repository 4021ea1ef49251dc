/*
 * Drives the house ad provider on simulated time: nothing waits for a real clock, the tests pass
 * seconds to Update and then look at state, view and events. The usual path is Start, Update past
 * the start latency, Load, Update past the load latency, Show, Update through the countdown,
 * Close. The fixture's helpers cover the first half of that path. EventLog turns the provider's
 * callbacks into text lines, so one comparison checks the kind, the number and the order of the
 * events.
 */
#include <gtest/gtest.h>

#include "engine/platform/house_ads.h"

using engine::AdKind;
using engine::HouseAdsConfig;
using engine::HouseAdsProvider;

namespace {

// Every event of the provider as a line, in order.
struct EventLog {
    std::vector<std::string> lines;
    // The callbacks keep a pointer to this log, so it must not move or die while the provider can
    // still fire. As a fixture member it outlives the providers, which are locals of the test
    // bodies.
    void Attach(engine::AdsProvider& p) {
        p.events.loaded = [this](AdKind k) { lines.push_back(std::string("loaded ") + engine::AdKindName(k)); };
        p.events.loadFailed = [this](AdKind k, const std::string& e) {
            lines.push_back(std::string("failed ") + engine::AdKindName(k) + " " + e);
        };
        p.events.shown = [this](AdKind k) { lines.push_back(std::string("shown ") + engine::AdKindName(k)); };
        p.events.impression = [this](const engine::AdImpression& i) {
            // std::to_string prints six decimals. With the fixture's cpm of 2.5 per thousand, one
            // impression earns 2.5 / 1000 = 0.0025 and is logged as 0.002500.
            lines.push_back("impression " + i.network + " " + i.impressionId + " " + std::to_string(i.revenueUsd()));
        };
        p.events.closed = [this](AdKind k) { lines.push_back(std::string("closed ") + engine::AdKindName(k)); };
        p.events.rewardCompleted = [this] { lines.push_back("reward"); };
    }
    // Leaves the log empty, so a comparison sees only what happened since the previous Take.
    std::vector<std::string> Take() { return std::exchange(lines, {}); }
};

class HouseAdsTest : public ::testing::Test {
protected:
    HouseAdsConfig Config() {
        HouseAdsConfig c;
        c.startLatency = 0.2f;
        c.loadLatency = 1.0f;
        c.interstitialSeconds = 5;
        c.rewardedSeconds = 15;
        c.cpm = 2.5;
        c.accuracy = engine::AdPriceAccuracy::Precise;
        return c;
    }
    // The log is attached before Start so that no event is missed. The update equals startLatency
    // exactly, which must be enough to finish the start.
    void Started(HouseAdsProvider& p) {
        log_.Attach(p);
        p.Start({}, [](bool, const std::string&) {});
        p.Update(0.2f);
        ASSERT_TRUE(p.isStarted());
    }
    // Needs a started provider, because an earlier Load is ignored. The closing Take drops the
    // "loaded" line along with anything logged before it, so tests compare only what follows.
    void Loaded(HouseAdsProvider& p, AdKind k) {
        p.Load(k);
        p.Update(1.0f);
        ASSERT_TRUE(p.IsLoaded(k));
        log_.Take();
    }
    EventLog log_;
};

TEST_F(HouseAdsTest, StartCompletesOnceAfterItsLatencyAndLoadsWaitForIt) {
    HouseAdsProvider p(Config());
    int completions = 0;
    engine::AdsStartOptions opts;
    opts.userConsent = true;
    opts.saleOfDataOptIn = true;
    // A success adds 1 and a failure 100, so one number tells both count and outcome: 1 is a
    // single success, 101 would be one of each.
    p.Start(opts, [&](bool ok, const std::string&) { completions += ok ? 1 : 100; });
    p.Load(AdKind::Rewarded);  // before the start finished: ignored
    p.Update(0.1f);
    EXPECT_FALSE(p.isStarted());
    EXPECT_EQ(completions, 0);
    p.Update(0.1f);
    EXPECT_TRUE(p.isStarted());
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(p.options().userConsent && p.options().saleOfDataOptIn);
    // Five seconds is far beyond the load latency of 1, so a load that had been queued instead of
    // ignored would show up here.
    p.Update(5);
    EXPECT_FALSE(p.IsLoaded(AdKind::Rewarded));
    EXPECT_FALSE(p.isLoading(AdKind::Rewarded));
    p.Start({}, [&](bool ok, const std::string&) { completions += ok ? 1 : 100; });  // again: at once
    EXPECT_EQ(completions, 2);
}

TEST_F(HouseAdsTest, LoadsTakeTheirLatencyAndFillByChance) {
    auto cfg = Config();
    // A fill of 0 makes this kind fail for certain while the rewarded ad still fills, so one run
    // shows both outcomes.
    cfg.fillInterstitial = 0;
    HouseAdsProvider p(cfg);
    Started(p);
    p.Load(AdKind::Rewarded);
    p.Load(AdKind::Interstitial);
    p.Load(AdKind::Rewarded);  // already loading
    p.Update(0.9f);
    EXPECT_TRUE(p.isLoading(AdKind::Rewarded));
    EXPECT_TRUE(log_.Take().empty());
    p.Update(0.1f);
    EXPECT_TRUE(p.IsLoaded(AdKind::Rewarded));
    EXPECT_FALSE(p.IsLoaded(AdKind::Interstitial));
    // The failure comes first although the rewarded ad was asked for first: events of one update
    // do not follow the order of the requests. The repeated Load adds no second "loaded" line.
    EXPECT_EQ(log_.Take(), (std::vector<std::string>{"failed Interstitial No fill", "loaded Rewarded"}));

    // Half fill: a repeatable mix of both outcomes for one seed.
    auto draws = [&](std::uint32_t seed) {
        // Each call builds a new provider, so the draws depend on the seed alone and not on
        // earlier calls. The result has one letter per load, F for a fill and - for none.
        auto c = Config();
        c.fillRewarded = 0.5f;
        c.seed = seed;
        HouseAdsProvider h(c);
        h.Start({}, nullptr);
        h.Update(1);
        std::string got;
        for (int i = 0; i < 40; ++i) {
            h.Load(AdKind::Rewarded);
            h.Update(1);
            got += h.IsLoaded(AdKind::Rewarded) ? 'F' : '-';
            // Showing uses up the loaded ad, which makes the next Load a new draw. After a missed
            // fill Show returns false and the loop goes straight on.
            if (h.Show(AdKind::Rewarded)) {
                h.Update(15);
                h.Close();
            }
        }
        return got;
    };
    std::string a = draws(7);
    EXPECT_EQ(a, draws(7));
    // At half fill, 40 equal outcomes in a row have a chance of 2 in 2^40, so both letters can be
    // expected for a working draw.
    EXPECT_NE(a.find('F'), std::string::npos);
    EXPECT_NE(a.find('-'), std::string::npos);
}

TEST_F(HouseAdsTest, InterstitialCountsDownThenOffersCloseAndGrantsNothing) {
    HouseAdsProvider p(Config());
    Started(p);
    EXPECT_FALSE(p.Show(AdKind::Interstitial));  // none loaded
    Loaded(p, AdKind::Interstitial);
    ASSERT_TRUE(p.Show(AdKind::Interstitial));
    EXPECT_FALSE(p.IsLoaded(AdKind::Interstitial));
    EXPECT_EQ(log_.Take(), (std::vector<std::string>{"shown Interstitial", "impression House house-1 0.002500"}));
    // Has to be a live reference: the checks after each Update read new values through v without
    // calling view() again.
    const auto& v = p.view();
    EXPECT_TRUE(v.visible);
    EXPECT_EQ(v.kind, AdKind::Interstitial);
    EXPECT_FLOAT_EQ(v.secondsLeft, 5);
    EXPECT_FALSE(v.closeButton);
    EXPECT_FALSE(p.Close());  // no close button yet
    p.Update(2);
    EXPECT_FLOAT_EQ(v.secondsLeft, 3);
    // 2 + 3 uses up the 5 seconds exactly, and the close button must appear at zero, not one
    // update later.
    p.Update(3);
    EXPECT_EQ(v.secondsLeft, 0);
    EXPECT_TRUE(v.closeButton);
    EXPECT_FALSE(v.rewardEarned);
    EXPECT_TRUE(p.Close());
    EXPECT_FALSE(p.isShowing());
    EXPECT_EQ(log_.Take(), std::vector<std::string>{"closed Interstitial"});
}

TEST_F(HouseAdsTest, RewardedGrantsItsRewardOnceAtTheEndAndNothingWhenSkipped) {
    HouseAdsProvider p(Config());
    Started(p);
    Loaded(p, AdKind::Rewarded);
    Loaded(p, AdKind::Interstitial);
    ASSERT_TRUE(p.Show(AdKind::Rewarded));
    EXPECT_FALSE(p.Show(AdKind::Interstitial));  // one at a time
    EXPECT_TRUE(p.view().skippable);
    p.Update(14.9f);
    EXPECT_FALSE(p.view().rewardEarned);
    // 14.9 + 0.2 passes the 15 seconds. The further 3 seconds would bring a second "reward" line
    // if the grant were repeated.
    p.Update(0.2f);
    p.Update(3);
    EXPECT_TRUE(p.view().rewardEarned);
    EXPECT_TRUE(p.Close());
    EXPECT_EQ(log_.Take(), (std::vector<std::string>{"shown Rewarded", "impression House house-1 0.002500", "reward",
                                                     "closed Rewarded"}));

    Loaded(p, AdKind::Rewarded);
    ASSERT_TRUE(p.Show(AdKind::Rewarded));
    p.Update(5);
    EXPECT_TRUE(p.Close());  // skipped
    // Longer than the whole ad: a countdown that went on after Close would still grant the reward
    // here.
    p.Update(20);
    // The id moves on by one per ad shown. It is house-2 here, so the refused interstitial above
    // used up no number.
    EXPECT_EQ(log_.Take(), (std::vector<std::string>{"shown Rewarded", "impression House house-2 0.002500",
                                                     "closed Rewarded"}));

    auto cfg = Config();
    cfg.rewardedSkippable = false;
    // Changes the rule on a running provider, which stays started, as the next load shows. Close
    // is then refused because the ad is neither skippable nor finished.
    p.SetConfig(cfg);
    Loaded(p, AdKind::Rewarded);
    ASSERT_TRUE(p.Show(AdKind::Rewarded));
    EXPECT_FALSE(p.Close());
    EXPECT_TRUE(p.isShowing());
}

TEST(HouseAdsDefaults, TheTrackingPromptNobodySawIsNotAnsweredYes) {
    // Built without a config on purpose: this pins the default answer, and a default latency of no
    // more than 0.1 seconds.
    HouseAdsProvider p;
    std::vector<engine::TrackingStatus> answers;
    p.RequestTrackingAuthorization([&](engine::TrackingStatus s) { answers.push_back(s); });
    p.Update(0.1f);
    EXPECT_EQ(answers, std::vector<engine::TrackingStatus>{engine::TrackingStatus::NotDetermined});
}

TEST_F(HouseAdsTest, TrackingRequestIsAnsweredOnceAfterItsLatency) {
    auto cfg = Config();
    cfg.trackingAnswer = engine::TrackingStatus::Denied;
    cfg.trackingLatency = 0.5f;
    HouseAdsProvider p(cfg);
    std::vector<engine::TrackingStatus> answers;
    // Start is not called, so a tracking request has to work before it.
    p.RequestTrackingAuthorization([&](engine::TrackingStatus s) { answers.push_back(s); });
    p.Update(0.4f);
    EXPECT_TRUE(answers.empty());
    p.Update(0.1f);
    // One more second, to catch a second answer to the same request.
    p.Update(1);
    EXPECT_EQ(answers, std::vector<engine::TrackingStatus>{engine::TrackingStatus::Denied});
}

}  // namespace
