// The ads front as the game ships it: the real start-up scene hands over to
// the player scene, then the countdown's interstitials and a rewarded request
// are served one after the other on the desktop house ads.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/io/paths.h"
#include "engine/io/prefs.h"
#include "engine/net/web_request.h"
#include "engine/platform/house_ads.h"
#include "engine/ui/selectable.h"
#include "foundation/ads/ads_manager.h"
#include "foundation/ads/house_ad_screen.h"
#include "foundation/ads/morvex_ads.h"
#include "game/core/provider.h"
#include "game/loader/yuvo_engine.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/first_start_fixture.h"

namespace adsgame {

// Counts the rewards it is granted.
class RewardCounter : public engine::Behaviour {
    YUVO_COMPONENT(RewardCounter, engine::Behaviour)
public:
    void GetAdReward(const std::string& name) { granted += name + ";"; }
    std::string granted;
};

}  // namespace adsgame

YUVO_REGISTER(adsgame::RewardCounter) { type.Method("GetAdReward", &adsgame::RewardCounter::GetAdReward); }

namespace {

using engine::GameObject;
using ProjectHalcyra::Provider;
using ProjectHalcyra::YuvoPlayer::YuvoEngine;

constexpr float kDt = 0.05f;

class AdsInTheGameTest : public testsupport::FirstStartTestBase {
protected:
    // Steps until `done`, at most `seconds` of frames.
    bool StepUntil(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kDt) && !done(); ++i) Step(1, kDt);
        return done();
    }
    // A child of the ads UI, found through the object the front holds.
    GameObject* AdsUi(const char* path) {
        GameObject* panel = front->loadingUI.get();
        if (!panel) return nullptr;
        engine::Transform* t = panel->transform()->root()->Find(path);
        return t ? t->gameObject() : nullptr;
    }
    bool Active(const char* path) {
        GameObject* g = AdsUi(path);
        return g && g->activeInHierarchy();
    }
    void Press(const char* path) {
        GameObject* g = AdsUi(path);
        ASSERT_TRUE(g) << path;
        auto* b = g->GetComponent<engine::ui::Button>();
        ASSERT_TRUE(b) << path;
        b->Press();
    }
    // Waits for a loaded interstitial, then lets the countdown ask for it.
    void CountdownInterstitial() {
        ASSERT_TRUE(StepUntil([&] { return front->InterstitialIsLoaded(); }, 20));
        Provider::Instance()->timeForInterstitialAd = 0;
        Provider::Instance()->ShowInterstitialAd();
        Step(1, kDt);
        ASSERT_TRUE(Active("HouseAd"));
        EXPECT_FALSE(Active("HouseAd/ButtonClose"));  // not before its countdown
        ASSERT_TRUE(StepUntil([&] { return Active("HouseAd/ButtonClose"); }, 10));
        Press("HouseAd/ButtonClose");
        Step(1, kDt);
        EXPECT_FALSE(Active("HouseAd"));
    }

    VRAX::AdsManager* front = nullptr;
};

TEST_F(AdsInTheGameTest, TwoCountdownInterstitialsAndARewardedAdAreShownOneAfterTheOther) {
    ASSERT_TRUE(engine::SceneManager::LoadScene("Initialize"));
    ASSERT_TRUE(StepUntil(
        [] {
            YuvoEngine* l = YuvoEngine::Instance();
            return l && !l->isLoading() && l->currLevelVexelSceneName == "House";
        },
        60));
    ASSERT_FALSE(engine::SceneManager::GetSceneByName("Initialize"));
    front = VRAX::AdsManager::Instance();
    ASSERT_TRUE(front);
    ASSERT_TRUE(front->Initialized);
    ASSERT_TRUE(front->loadingUI.get()) << "the loading panel went with the start-up scene";
    ASSERT_TRUE(AdsUi("HouseAd"));

    // The answers handed to the ads service are the player's own: the
    // consent panel was agreed to, and no tracking prompt was ever shown.
    auto* house = dynamic_cast<engine::HouseAdsProvider*>(&VRAX::MorvexAds::Instance()->Service());
    ASSERT_TRUE(house);
    EXPECT_TRUE(house->options().userConsent);
    EXPECT_FALSE(house->options().saleOfDataOptIn);

    CountdownInterstitial();
    CountdownInterstitial();

    engine::Net::SetReachabilityOverride(engine::NetworkReachability::Some);
    auto* counter = GameObject::Create("Shop")->AddComponent<adsgame::RewardCounter>();
    ASSERT_TRUE(StepUntil([&] { return front->RewardedIsLoaded(); }, 20));
    front->ShowRewarded(counter->gameObject(), "GetAdReward", engine::Value(std::string("ammo")));
    Step(1, kDt);
    EXPECT_TRUE(Active("LoadAdPanel"));
    EXPECT_EQ(front->loadingTextId(), VRAX::AdsManager::kTextLoading);
    ASSERT_TRUE(StepUntil([&] { return Active("HouseAd"); }, 2));
    ASSERT_TRUE(StepUntil([&] { return !counter->granted.empty(); }, 20));
    EXPECT_EQ(counter->granted, "ammo;");
    EXPECT_FALSE(Active("LoadAdPanel"));
    ASSERT_TRUE(Active("HouseAd/ButtonClose"));
    Press("HouseAd/ButtonClose");
    Step(1, kDt);
    EXPECT_FALSE(Active("HouseAd"));
    EXPECT_EQ(counter->granted, "ammo;");
    EXPECT_FALSE(log.ContainsPart("Exception:"));
}

}  // namespace
