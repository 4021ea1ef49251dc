/*
 * Runs the ads front and its service binding against a scripted ads provider that writes down each
 * call and finishes loads, rewards and closes when told to. A request goes from the manager to the
 * binding to the provider, and the reward comes back as a method called by name on a receiver
 * component that records it. The fixture wires the whole chain by hand, with a real localizer, a
 * fake loading panel and an in-memory analytics sink. Most cases first run the start sequence,
 * which also empties the call list, so later comparisons see just the calls of the step under
 * test.
 */
#include "foundation/ads/ads_manager.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/io/prefs.h"
#include "engine/net/web_request.h"
#include "engine/platform/ads.h"
#include "foundation/ads/morvex_ads.h"
#include "foundation/analytics/collect_analytics.h"
#include "foundation/localization/vrax_localizator.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/scratch_dir.h"

using engine::AdKind;
using engine::PlayerPrefs;
using engine::TrackingStatus;
using engine::Value;
using VRAX::AdsManager;
using VRAX::MorvexAds;

namespace {

// The loading panel's countdown, as far as the front uses it.
class PanelTimer : public engine::Behaviour {
    YUVO_COMPONENT(PanelTimer, engine::Behaviour)
public:
    // Both are compared exactly, so a second start or stop for one wait would show up as a 2.
    int starts = 0, stops = 0;
    void StartTimer() { ++starts; }
    void StopTimer() { ++stops; }
};

// Reward targets: every registered call is written down.
class RewardReceiver : public engine::Behaviour {
    YUVO_COMPONENT(RewardReceiver, engine::Behaviour)
public:
    std::vector<std::string> got;
    // The int parameter makes the front turn the stored Value(2) into a typed argument; the string
    // method below does the same for text.
    void ShowHint(int step) { got.push_back("ShowHint " + std::to_string(step)); }
    void GetAdReward(std::string name) { got.push_back("GetAdReward " + name); }
};

// Any widget with a text field serves as the panel's label.
class Label : public engine::Behaviour {
    YUVO_COMPONENT(Label, engine::Behaviour)
public:
    std::string text;
};

// Has the same method name as the receiver above but takes no argument, so it covers a reward
// request whose Value is empty.
class HintPanel : public engine::Behaviour {
    YUVO_COMPONENT(HintPanel, engine::Behaviour)
public:
    std::vector<std::string> got;
    void ShowHint() { got.push_back("ShowHint"); }
};

}  // namespace

// The registered names have to match the strings used at run time, since the front reaches the
// panel's timer without knowing this type.
YUVO_REGISTER(PanelTimer) { type.Method("StartTimer", &PanelTimer::StartTimer).Method("StopTimer", &PanelTimer::StopTimer); }
YUVO_REGISTER(RewardReceiver) {
    type.Method("ShowHint", &RewardReceiver::ShowHint).Method("GetAdReward", &RewardReceiver::GetAdReward);
}
// The manager is handed just the panel object, so the label's text has to be reached through this
// registered field on a child of the panel.
YUVO_REGISTER(Label) { type.Field("text", &Label::text); }
YUVO_REGISTER(HintPanel) { type.Method("ShowHint", &HintPanel::ShowHint); }

namespace {

// Holds the wired chain for each case. The sink and provider pointers are borrowed: ownership
// moves into the analytics component and the binding, so these pointers are good only while those
// keep them.
class AdsTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A scratch prefs file starts each case without stored keys, which matters for "GDPR" and
        // "app_ads", where a missing key is itself a tested state.
        PlayerPrefs::UseFile(dir / "prefs.json");
        engine::Net::SetReachabilityOverride(engine::NetworkReachability::Some);
        PlayerPrefs::SetString("Language", "English");
        // The localizer over the game's own text table.
        auto* locObj = engine::GameObject::Create(VRAX::VRAXLocalizator::kObjectName);
        // The object stays inactive while the text table is attached, so the localizer has its bd
        // set before it becomes active.
        locObj->SetActive(false);
        locObj->AddComponent<VRAX::VRAXLocalizator>()->bd = locObj->AddComponent<VRAX::VRAXLocalizatorBD>();
        locObj->SetActive(true);

        auto* analyticsObj = engine::GameObject::Create("Analytics");
        analytics = analyticsObj->AddComponent<VRAX::CollectAnalytics>();
        auto s = std::make_unique<engine::MemoryAnalyticsSink>();
        // Taken before the move below; afterwards s is empty and the sink could no longer be
        // reached from here.
        sink = s.get();
        analytics->SetSink(std::move(s));

        panel = engine::GameObject::Create("LoadingAd");
        timer = panel->AddComponent<PanelTimer>();
        label = engine::GameObject::Create("Text", panel->transform())->AddComponent<Label>();
        abortButton = engine::GameObject::Create("ButtonABORT", panel->transform());
        // Switched off on its own, apart from the panel, so activeSelf tells whether the front
        // turned the button on and not merely whether the panel is open.
        abortButton->SetActive(false);
        panel->SetActive(false);

        auto* bindingObj = engine::GameObject::Create("Morvex");
        binding = bindingObj->AddComponent<MorvexAds>();
        auto svc = std::make_unique<engine::ScriptedAdsProvider>();
        ads = svc.get();
        binding->SetService(std::move(svc));
        // The binding starts inactive because its activation is something to check: a start with
        // ads on must switch it on, a start with ads off must leave it as it is.
        bindingObj->SetActive(false);

        manager = engine::GameObject::Create("AdsManager")->AddComponent<AdsManager>();
        manager->adsProvider = binding;
        manager->loadingUI = panel;

        receiver = engine::GameObject::Create("Hints")->AddComponent<RewardReceiver>();
        hintPanel = engine::GameObject::Create("HintPanel")->AddComponent<HintPanel>();
        // Drops whatever the wiring logged, so checks for exact or absent messages cover the
        // case's own actions.
        log.Clear();
    }
    // The reachability override and the prefs file are global, so they are undone here or the next
    // case would inherit them.
    void TearDown() override {
        engine::Net::ClearReachabilityOverride();
        EngineTest::TearDown();
        PlayerPrefs::UseFile({});
    }
    // Needed before cases that count on loading or serving. The final clear removes the "Start"
    // entry, which lets them compare the call list exactly.
    void Started() {
        manager->Initialize(TrackingStatus::Authorized);
        ads->CompleteStart(true);
        ASSERT_TRUE(manager->Initialized);
        ads->calls.clear();
    }
    // Past the real-time wait before a rewarded request is served.
    void AfterDelay() { Step(11); }
    // The last show the binding asked of the service ("" when none).
    std::string LastShow() const {
        // Searches from the newest call backwards, so a load recorded after the show does not hide
        // it. With position 0, rfind can match only at the start of the string, which makes it a
        // prefix test.
        for (auto it = ads->calls.rbegin(); it != ads->calls.rend(); ++it)
            if (it->rfind("Show ", 0) == 0) return *it;
        return {};
    }

    testing_support::ScratchDir dir;
    VRAX::CollectAnalytics* analytics = nullptr;
    engine::MemoryAnalyticsSink* sink = nullptr;
    engine::GameObject* panel = nullptr;
    engine::GameObject* abortButton = nullptr;
    PanelTimer* timer = nullptr;
    Label* label = nullptr;
    MorvexAds* binding = nullptr;
    engine::ScriptedAdsProvider* ads = nullptr;
    AdsManager* manager = nullptr;
    RewardReceiver* receiver = nullptr;
    HintPanel* hintPanel = nullptr;
};

TEST_F(AdsTest, TheServiceIsToldTheStoredConsentAndTheTrackingAnswer) {
    // A missing key and a stored 0 both mean no consent; 1 means consent. The sale answer follows
    // the tracking status alone: Authorized gives true even with gdpr 0, and the other statuses
    // give false.
    struct Case {
        int gdpr;  // -1: never stored
        TrackingStatus tracking;
        bool consent, saleOptIn;
    } cases[] = {{-1, TrackingStatus::NotDetermined, false, false}, {0, TrackingStatus::Authorized, false, true},
                 {1, TrackingStatus::Denied, true, false},           {1, TrackingStatus::Restricted, true, false},
                 {1, TrackingStatus::Authorized, true, true}};
    for (const auto& c : cases) {
        if (c.gdpr < 0)
            PlayerPrefs::DeleteKey("GDPR");
        else
            PlayerPrefs::SetInt("GDPR", c.gdpr);
        // The binding's Initialize takes no arguments, so the tracking answer has to be in place
        // on the manager before the call.
        manager->trackingStatus = c.tracking;
        binding->Initialize();  // every call hands the answers over again
        EXPECT_EQ(ads->lastOptions.userConsent, c.consent) << c.gdpr;
        EXPECT_EQ(ads->lastOptions.saleOfDataOptIn, c.saleOptIn) << c.gdpr;
        EXPECT_TRUE(ads->lastOptions.muteAdSounds && ads->lastOptions.interstitialForRewardedWhenCheaper);
    }
}

TEST_F(AdsTest, AFailedStartStillCountsAsStartedSoAdsKeepLoading) {
    manager->Initialize(TrackingStatus::Denied);
    EXPECT_TRUE(binding->gameObject()->activeSelf());
    // The load timer is already set to 8 s while the service is still starting.
    EXPECT_FLOAT_EQ(manager->interstitialTimer(), 8);
    manager->Initialize();  // while starting: not again
    EXPECT_EQ(ads->calls, (std::vector<std::string>{"Start"}));
    ads->CompleteStart(false, "no config");
    EXPECT_TRUE(manager->Initialized);
    EXPECT_TRUE(binding->Initialized);
    EXPECT_TRUE(log.Contains("[Mobile ADS] Morvex start failed: no config"));
    EXPECT_TRUE(log.Contains("[Mobile ADS] Morvex Initialized"));
    // 450 frames of 0.02 s make 9 s, one second more than the timers need.
    Step(450, 0.02f);  // past both 8 s load timers
    EXPECT_NE(std::find(ads->calls.begin(), ads->calls.end(), "Load Interstitial"), ads->calls.end());
    EXPECT_NE(std::find(ads->calls.begin(), ads->calls.end(), "Load Rewarded"), ads->calls.end());

    ads->calls.clear();
    manager->Initialize();  // started once: never again
    EXPECT_TRUE(ads->calls.empty());
}

TEST_F(AdsTest, WithAdsSwitchedOffRewardsComeAtOnceAndInterstitialsAreSkipped) {
    // Must be stored before Initialize, which is where the manager settles ShowAds.
    PlayerPrefs::SetInt("app_ads", 0);
    manager->Initialize();
    EXPECT_FALSE(manager->ShowAds);
    EXPECT_FALSE(manager->Initialized);
    EXPECT_TRUE(ads->calls.empty());
    EXPECT_FALSE(binding->gameObject()->activeSelf());

    struct Case {
        engine::GameObject* target;
        const char* method;
        Value param;
    } cases[] = {{receiver->gameObject(), "ShowHint", Value(2)},
                 {receiver->gameObject(), "GetAdReward", Value("ammo_handgun")},
                 {hintPanel->gameObject(), "ShowHint", Value()}};
    // No frame is stepped between request and check, so both the normal and the immediate road
    // must deliver within the call itself. Each case therefore leaves two equal entries, such as
    // "ShowHint 2" twice.
    for (const auto& c : cases) {
        manager->ShowRewarded(c.target, c.method, c.param);
        manager->ShowRewardedImmediately(c.target, c.method, c.param);
    }
    EXPECT_EQ(receiver->got, (std::vector<std::string>{"ShowHint 2", "ShowHint 2", "GetAdReward ammo_handgun",
                                                       "GetAdReward ammo_handgun"}));
    EXPECT_EQ(hintPanel->got, (std::vector<std::string>{"ShowHint", "ShowHint"}));
    EXPECT_EQ(timer->starts, 0);
    EXPECT_FALSE(panel->activeSelf());

    manager->ShowInterstitial(false);
    manager->ShowInterstitial(true);
    // Gives deferred work a few frames to surface before the call list is checked for being empty.
    Step(5);
    EXPECT_TRUE(ads->calls.empty());
    EXPECT_EQ(receiver->got.size(), 4u);
    EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty());
}

// From a counter of 1, the interstitial takes requests 2 and 5, that is every third one. If none
// is loaded at request 2, a rewarded ad is served and the count begins again, so the next
// interstitial comes at request 5 and not at request 3.
TEST_F(AdsTest, RewardedRequestsAlternateWithLoadedInterstitials) {
    struct Scenario {
        const char* what;
        std::vector<bool> interstitialLoaded;
        std::vector<const char*> served;
    } scenarios[] = {
        {"always loaded", {true, true, true, true, true, true},
         {"Show Rewarded", "Show Interstitial", "Show Rewarded", "Show Rewarded", "Show Interstitial", "Show Rewarded"}},
        {"none at the 2nd request: the counter still restarts", {true, false, true, true, true, true},
         {"Show Rewarded", "Show Rewarded", "Show Rewarded", "Show Rewarded", "Show Interstitial", "Show Rewarded"}},
    };
    Started();
    for (const auto& s : scenarios) {
        // The manager lives through both scenarios, so without this the second would begin
        // wherever the first left the counter.
        manager->currRewardedStepToInterstitial = 1;  // as at app start
        for (std::size_t i = 0; i < s.served.size(); ++i) {
            // Both kinds are set afresh for each request, so what is served depends on the counter
            // and this row's flag, not on what the previous show used up.
            ads->SetLoaded(AdKind::Rewarded, true);
            ads->SetLoaded(AdKind::Interstitial, s.interstitialLoaded[i]);
            receiver->got.clear();
            manager->ShowRewarded(receiver->gameObject(), "GetAdReward", Value("medkit"));
            AfterDelay();
            EXPECT_EQ(LastShow(), s.served[i]) << s.what << ", request " << i + 1;
            // Watched to the end: the reward comes either way.
            if (LastShow() == "Show Rewarded") ads->CompleteReward();
            // For a rewarded ad this must follow CompleteReward, because closing one early grants
            // nothing. For the interstitial, the close is what pays.
            ads->Close();
            EXPECT_EQ(receiver->got, (std::vector<std::string>{"GetAdReward medkit"})) << s.what << ", request " << i + 1;
            EXPECT_FALSE(panel->activeSelf());
            ads->calls.clear();
        }
    }
}

TEST_F(AdsTest, OnlyAStandInInterstitialDeliversTheRewardWhenClosed) {
    Started();
    // A reward is left waiting on purpose: an ordinary interstitial must not pay it out when
    // closed.
    manager->adsReward = {receiver->gameObject(), "ShowHint", Value(4)};
    ads->SetLoaded(AdKind::Interstitial, true);
    manager->ShowInterstitial(false);  // the countdown's interstitial
    ads->Close();
    EXPECT_TRUE(receiver->got.empty());

    ads->SetLoaded(AdKind::Interstitial, true);
    manager->ShowInterstitialWithReward(receiver->gameObject(), "ShowHint", Value(5));
    EXPECT_EQ(LastShow(), "Show Interstitial");
    EXPECT_TRUE(receiver->got.empty());
    ads->Close();
    EXPECT_EQ(receiver->got, (std::vector<std::string>{"ShowHint 5"}));
    ads->SetLoaded(AdKind::Interstitial, true);
    manager->ShowInterstitial(false);
    ads->Close();
    EXPECT_EQ(receiver->got.size(), 1u);
}

TEST_F(AdsTest, ARewardedAdThatLoadsWhileThePlayerWaitsIsShownAtOnce) {
    Started();
    // Zero keeps this request clear of the interstitial's turn, so the wait is for a rewarded ad.
    manager->currRewardedStepToInterstitial = 0;
    manager->ShowRewarded(receiver->gameObject(), "ShowHint", Value(3));
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(manager->loadingTextId(), 15);
    EXPECT_EQ(label->text, "Loading the video...");
    EXPECT_EQ(timer->starts, 1);
    EXPECT_FALSE(abortButton->activeSelf());
    AfterDelay();
    // No show is recorded because nothing was loaded; the request turned into a load and the
    // player keeps waiting.
    EXPECT_EQ(ads->calls, (std::vector<std::string>{"Load Rewarded"}));
    ads->FinishLoad(AdKind::Rewarded);
    // Checked without stepping a frame, so the show has to start from the load's own completion.
    EXPECT_EQ(LastShow(), "Show Rewarded");
    EXPECT_TRUE(ads->isShowing());
    ads->CompleteReward();
    EXPECT_EQ(receiver->got, (std::vector<std::string>{"ShowHint 3"}));
    // The panel closes and its timer stops when the reward is earned, before the ad itself is
    // closed.
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(timer->stops, 1);
    ads->CompleteReward();  // a second completion grants nothing more
    EXPECT_EQ(receiver->got.size(), 1u);
    ads->Close();

    // Loaded while nobody waits: kept for later.
    ads->calls.clear();
    ads->FinishLoad(AdKind::Rewarded);
    EXPECT_TRUE(ads->calls.empty());
}

TEST_F(AdsTest, OfflineThePanelOffersAbortAndARewardedAdClosedEarlyGrantsNothing) {
    Started();
    // Set after the start, so only the request itself meets the missing connection.
    engine::Net::SetReachabilityOverride(engine::NetworkReachability::None);
    manager->currRewardedStepToInterstitial = 0;
    manager->ShowRewarded(receiver->gameObject(), "ShowHint", Value(1));
    EXPECT_EQ(manager->loadingTextId(), 14);
    EXPECT_EQ(label->text, "No internet connection. The video cannot be loaded.");
    EXPECT_TRUE(abortButton->activeSelf());
    // Offline, the abort button takes the place of the countdown, so the timer is never started.
    EXPECT_EQ(timer->starts, 0);
    AfterDelay();
    ads->FinishLoad(AdKind::Rewarded);
    // No CompleteReward comes before this close, yet the panel and the abort button must still be
    // put away.
    ads->Close();  // closed before the end
    EXPECT_TRUE(receiver->got.empty());
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(abortButton->activeSelf());
}

TEST_F(AdsTest, AStandInInterstitialThatArrivesLateIsShownOrThePanelCloses) {
    Started();
    struct Case {
        bool fills;
        bool shown;
    } cases[] = {{true, true}, {false, false}};
    for (const auto& c : cases) {
        ads->calls.clear();
        receiver->got.clear();
        // The request goes straight to the binding here, past the manager methods that take a
        // reward target, so the target is filled in by hand.
        manager->adsReward = {receiver->gameObject(), "ShowHint", Value(7)};
        binding->ShowInterstitial(true);  // none ready yet
        EXPECT_EQ(ads->calls, (std::vector<std::string>{"Load Interstitial"}));
        EXPECT_TRUE(panel->activeSelf());
        ads->FinishLoad(AdKind::Interstitial, c.fills);
        EXPECT_EQ(ads->isShowing(), c.shown) << c.fills;
        // With a fill, the panel stays open under the ad until the close; without one, it has to
        // go as soon as the load fails.
        EXPECT_EQ(panel->activeSelf(), c.shown) << c.fills;  // never left hanging
        // Also runs when nothing was shown, and must then grant no reward.
        ads->Close();
        EXPECT_EQ(receiver->got.size(), c.shown ? 1u : 0u) << c.fills;
        EXPECT_FALSE(panel->activeSelf());
    }
    // A countdown interstitial that arrives late is not pushed on the player.
    ads->calls.clear();
    binding->ShowInterstitial(false);
    ads->FinishLoad(AdKind::Interstitial);
    EXPECT_FALSE(ads->isShowing());
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(AdsTest, ImpressionsReportTheirRevenueUnlessThePriceIsUndisclosed) {
    Started();
    engine::AdImpression imp;
    imp.kind = AdKind::Rewarded;
    imp.network = "House";
    imp.impressionId = "house-1";
    imp.cpm = 2.5;
    // An undisclosed price must leave no trace at all: neither a revenue entry nor a change to the
    // player's profile.
    imp.accuracy = engine::AdPriceAccuracy::Undisclosed;
    ads->RaiseImpression(imp);
    EXPECT_TRUE(sink->revenues.empty());
    EXPECT_TRUE(sink->profiles.empty());

    imp.accuracy = engine::AdPriceAccuracy::Precise;
    ads->RaiseImpression(imp);
    ASSERT_EQ(sink->revenues.size(), 1u);
    EXPECT_EQ(sink->revenues[0].network, "Morvex_House");
    // The cpm is a price per thousand impressions, so one impression at 2.5 earns 2.5 / 1000 =
    // 0.0025.
    EXPECT_DOUBLE_EQ(sink->revenues[0].amount, 0.0025);
    EXPECT_EQ(sink->revenues[0].currency, "USD");
    EXPECT_EQ(sink->revenues[0].adId, "house-1");
    EXPECT_EQ(sink->revenues[0].adType, "rewarded");
    // One impression makes two profile updates in a fixed order: the ad count goes up by 1, then
    // the revenue total by 0.0025.
    ASSERT_EQ(sink->profiles.size(), 2u);
    EXPECT_EQ(sink->profiles[0].attribute, "Watched Ads");
    EXPECT_EQ(sink->profiles[0].kind, engine::ProfileAttributeKind::CounterInt);
    EXPECT_EQ(sink->profiles[0].value, engine::AnalyticsValue(1LL));
    EXPECT_EQ(sink->profiles[1].attribute, "Ads Revenue");
    EXPECT_EQ(sink->profiles[1].kind, engine::ProfileAttributeKind::CounterFloat);
    EXPECT_EQ(sink->profiles[1].value, engine::AnalyticsValue(0.0025));
}

TEST_F(AdsTest, AdsLoadOnRealTimeTimersAndOnlyWhenMissing) {
    Started();
    engine::Time::SetTimeScale(0);  // a paused game still loads ads
    // At 7.5 s the 8 s timers have not run out; the two further frames below bring it to 8.5 s.
    // With the time scale at 0, timers on game time would never get there.
    Step(15, 0.5f);                 // 7.5 s
    EXPECT_TRUE(ads->calls.empty());
    Step(2, 0.5f);
    EXPECT_EQ(ads->calls, (std::vector<std::string>{"Load Interstitial", "Load Rewarded"}));
    // Only the interstitial finishes loading. The rewarded ad stays missing, so it alone is asked
    // for again.
    ads->FinishLoad(AdKind::Interstitial);
    ads->calls.clear();
    Step(20, 0.5f);  // the next round finds the interstitial loaded
    EXPECT_EQ(ads->calls, (std::vector<std::string>{"Load Rewarded"}));
    // The scale is global. The checks above are EXPECTs, which do not leave the function when they
    // fail, so this line is still reached.
    engine::Time::SetTimeScale(1);
}

TEST_F(AdsTest, InstancesAreTheLiveOnesAndTheirAbsenceIsLogged) {
    EXPECT_EQ(AdsManager::Instance(), manager);
    EXPECT_EQ(MorvexAds::Instance(), binding);
    // The manager's object has to sit in the scene that survives scene changes, although it was
    // created like any other object.
    EXPECT_EQ(manager->gameObject()->scene()->name(), engine::World::Get().DontDestroyScene()->name());
    // Destroys at once instead of at the end of the frame, so the lookups below already find
    // nothing.
    engine::DestroyImmediate(manager->gameObject());
    engine::DestroyImmediate(binding->gameObject());
    log.Clear();
    // Each lookup is made once, because the log is compared as an exact list. A missing manager is
    // logged as an error, a missing binding just as information.
    EXPECT_EQ(AdsManager::Instance(), nullptr);
    EXPECT_EQ(MorvexAds::Instance(), nullptr);
    EXPECT_EQ(log.Texts(engine::LogLevel::Error), (std::vector<std::string>{"[AdsManager] error!"}));
    EXPECT_EQ(log.Texts(engine::LogLevel::Info), (std::vector<std::string>{"[MorvexAds] Not Found!"}));
}

}  // namespace
