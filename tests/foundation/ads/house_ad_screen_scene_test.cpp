#include "foundation/ads/house_ad_screen.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/io/prefs.h"
#include "engine/net/web_request.h"
#include "engine/platform/house_ads.h"
#include "foundation/ads/ads_manager.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/scratch_dir.h"

namespace {

class Grant : public engine::Behaviour {
    YUVO_COMPONENT(Grant, engine::Behaviour)
public:
    std::vector<std::string> got;
    void GetAdReward(std::string name) { got.push_back(name); }
};

// A label of any widget kind: a registered text field.
class CountdownLabel : public engine::Behaviour {
    YUVO_COMPONENT(CountdownLabel, engine::Behaviour)
public:
    std::string text;
};

}  // namespace

YUVO_REGISTER(Grant) { type.Method("GetAdReward", &Grant::GetAdReward); }
YUVO_REGISTER(CountdownLabel) { type.Field("text", &CountdownLabel::text); }

namespace {

class HouseAdScreenTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::PlayerPrefs::UseFile(dir / "prefs.json");
        engine::Net::SetReachabilityOverride(engine::NetworkReachability::Some);
    }
    void TearDown() override {
        engine::Net::ClearReachabilityOverride();
        EngineTest::TearDown();
        engine::PlayerPrefs::UseFile({});
    }
    testing_support::ScratchDir dir;
};

// The desktop road of a rewarded request: the house provider loads while the
// player waits, its placeholder counts down, the reward comes at the end and
// the close button ends it.
TEST_F(HouseAdScreenTest, ARewardedRequestPlaysThePlaceholderToItsReward) {
    auto* binding = engine::GameObject::Create("Morvex")->AddComponent<VRAX::MorvexAds>();
    engine::HouseAdsConfig cfg;
    cfg.rewardedSeconds = 3;
    cfg.rewardedSkippable = false;
    binding->SetService(std::make_unique<engine::HouseAdsProvider>(cfg));
    auto* panel = engine::GameObject::Create("LoadingAd");
    panel->SetActive(false);
    auto* manager = engine::GameObject::Create("Ads")->AddComponent<VRAX::AdsManager>();
    manager->adsProvider = binding;
    manager->loadingUI = panel;
    manager->currRewardedStepToInterstitial = 0;

    auto* ui = engine::GameObject::Create("AdScreen");
    auto* screen = ui->AddComponent<VRAX::HouseAdScreen>();
    screen->screen = engine::GameObject::Create("Placeholder", ui->transform());
    screen->closeButton = engine::GameObject::Create("Close", ui->transform());
    auto* countdown = engine::GameObject::Create("Countdown", ui->transform())->AddComponent<CountdownLabel>();
    screen->countdownLabel = countdown->gameObject();
    auto* target = engine::GameObject::Create("Shop")->AddComponent<Grant>();

    // Start-up: the tracking prompt's answer starts the front.
    binding->gameObject()->SetActive(false);
    binding->RequestTrackingAuthorization([manager](engine::TrackingStatus s) { manager->Initialize(s); });
    Step(1);
    // No tracking prompt exists on the desktop, so no yes is given for the player.
    EXPECT_EQ(manager->trackingStatus, engine::TrackingStatus::NotDetermined);
    Step(11);  // the house provider's start latency
    ASSERT_TRUE(manager->Initialized);
    auto* house = dynamic_cast<engine::HouseAdsProvider*>(&binding->Service());
    EXPECT_FALSE(house->options().saleOfDataOptIn);
    EXPECT_FALSE(house->options().userConsent);  // "GDPR" was never stored
    EXPECT_FALSE(screen->screen->activeSelf());
    EXPECT_FALSE(screen->closeButton->activeSelf());

    manager->ShowRewarded(target->gameObject(), "GetAdReward", engine::Value("shotgun_ammo"));
    Step(11);  // the wait before serving; no ad yet, so one loads
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FALSE(screen->screen->activeSelf());
    Step(51);  // loaded while the player waits: shown
    EXPECT_TRUE(screen->screen->activeSelf());
    EXPECT_FALSE(screen->closeButton->activeSelf());
    EXPECT_EQ(screen->CountdownText(), "3");
    Step(50);
    EXPECT_EQ(countdown->text, "2");
    screen->ClickClose();  // not closable yet
    EXPECT_TRUE(screen->screen->activeSelf());

    Step(101);
    EXPECT_EQ(target->got, (std::vector<std::string>{"shotgun_ammo"}));
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_TRUE(screen->closeButton->activeSelf());
    screen->ClickClose();
    Step();
    EXPECT_FALSE(screen->screen->activeSelf());
    EXPECT_FALSE(screen->closeButton->activeSelf());
    EXPECT_EQ(screen->CountdownText(), "");
    EXPECT_EQ(countdown->text, "");
}

}  // namespace
