/*
 * Checks how the player loses and regains health, dies once, and turns toward a point on a
 * scripted look-at. The health fixture replaces the HUD hooks with recorders, so each bar update
 * and death panel lands in a member the test can read, beside the list of played sounds. Analytics
 * go to a memory sink, which is set up before the player starts. The look-at tests then check that
 * the turn ends with the movement holding the same angles as the view.
 */
#include "game/player/player.h"

#include <gtest/gtest.h>

#include "engine/anim/animation.h"
#include "engine/anim/animation_clip.h"
#include "engine/core/resources.h"
#include "engine/platform/analytics.h"
#include "foundation/analytics/collect_analytics.h"
#include "game/core/provider.h"
#include "game/core/level_access.h"
#include "tests/game/player/player_fixture.h"

using namespace playertest;

YUVO_REGISTER(playertest::TestTarget) {}

namespace {

class Health : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        // Both bar hooks append to the same list, so a test sees every update whichever way it was
        // asked for.
        PlayerHud::setHpSliderValueWithVisualChange = [this](float v) { bar.push_back(v); };
        // Stores the same fraction as the slider would get, worked out from the health at the
        // moment of the call.
        PlayerHud::updateStatus = [this] { bar.push_back(player->currHp / player->GetMaxHP()); };
        PlayerHud::showDeathPanel = [this] { ++deathPanels; };
        // With a single hit clip, the sound a hit plays is known in advance.
        player->getHitSounds = {Clip("hit_1")};
        player->deathSound = Clip("death");
    }
    // The provider's current room and an analytics collector with a memory sink.
    void WithRoomAndAnalytics(const std::string& roomName) {
        GameObject* p = GameObject::Create("[PROVIDER]");
        p->SetActive(false);
        provider = p->AddComponent<ProjectHalcyra::Provider>();
        GameObject* room = GameObject::Create(roomName);
        provider->currLevelScene = room->AddComponent<ProjectHalcyra::LevelScene>();
        GameObject* a = GameObject::Create("[ANALYTICS]");
        auto* collector = a->AddComponent<VRAX::CollectAnalytics>();
        auto s = std::make_unique<engine::MemoryAnalyticsSink>();
        // The raw pointer is taken before the move, since the collector owns the sink afterwards
        // and the local pointer is then null.
        sink = s.get();
        collector->SetSink(std::move(s));
    }
    std::vector<float> bar;
    int deathPanels = 0;
    ProjectHalcyra::Provider* provider = nullptr;
    engine::MemoryAnalyticsSink* sink = nullptr;
};

TEST_F(Health, ChangeHPStopsAtTheMaximumAndShowsTheBarAsAsked) {
    StartPlayer();
    struct Case {
        float bonus, start, change;
        bool visual;
        float expected;
    };
    // The maximum is 50 plus the bonus: 30 + 40 = 70 stops at 50, or at 60 with a bonus of 10. A
    // change of 0 still has to update the bar.
    const Case cases[] = {
        {0, 30, 40, true, 50},
        {10, 30, 40, false, 60},
        {0, 30, -5, true, 25},
        {0, 50, 0, false, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start + c.change);
        player->maxHpBonus = c.bonus;
        player->currHp = c.start;
        // Cleared for each case, so a size of 1 means exactly one update from this call.
        bar.clear();
        player->ChangeHP(c.change, c.visual);
        EXPECT_FLOAT_EQ(player->currHp, c.expected);
        ASSERT_EQ(bar.size(), 1u);
        // The bar is a fraction of the maximum with its bonus: 60 / 60 = 1 in the second case, 25
        // / 50 = 0.5 in the third.
        EXPECT_FLOAT_EQ(bar[0], c.expected / (50 + c.bonus));
    }
    EXPECT_EQ(deathPanels, 0);
}

TEST_F(Health, AHitCanTakeHealthBelowZeroAndTheBarShowsIt) {
    StartPlayer();
    player->currHp = 10;
    player->Hit(25, "");
    // Only the upper end is limited: 10 - 25 stays -15, and the bar gets -0.3.
    EXPECT_FLOAT_EQ(player->currHp, -15);
    ASSERT_FALSE(bar.empty());
    EXPECT_FLOAT_EQ(bar.back(), -15.0f / 50);
    EXPECT_EQ(deathPanels, 1);
}

TEST_F(Health, DeathStopsTimeAndSendsOnePlayerDeathEventWithTheRoomsNameHowEverOftenThePlayerIsHit) {
    WithRoomAndAnalytics("Hero Room");
    StartPlayer();
    // From 50, the first hit leaves 20 and the player lives; the second gives -10 and kills. The
    // two after that must change nothing.
    player->Hit(30, "");
    EXPECT_EQ(engine::Time::timeScale(), 1);
    player->Hit(30, "");
    player->Hit(30, "");
    player->Hit(30, "");
    EXPECT_EQ(engine::Time::timeScale(), 0);
    EXPECT_FALSE(Common::hotkeysWork);
    // Healing or harming the dead changes nothing either.
    player->ChangeHP(-5, false);
    player->ChangeHP(20, false);
    EXPECT_EQ(deathPanels, 1);
    // Still the value of the fatal hit: neither later hits nor healing move it.
    EXPECT_FLOAT_EQ(player->currHp, -10);
    // Two hit sounds, then the death sound; the later hits play nothing.
    ASSERT_EQ(sounds.size(), 3u);
    EXPECT_EQ(sounds[2].clip, "death");
    EXPECT_FALSE(sounds[2].spatial);
    ASSERT_EQ(sink->events.size(), 1u);
    const engine::AnalyticsEvent& e = sink->events[0];
    EXPECT_EQ(e.name, "player_death");
    ASSERT_EQ(e.params.size(), 2u);
    EXPECT_EQ(e.params[0].name, "level_scene");
    // The event takes the name of the room's game object.
    EXPECT_EQ(std::get<std::string>(e.params[0].value), "Hero Room");
    EXPECT_EQ(e.params[1].name, "fps");
}

TEST_F(Health, AHitShakesTheViewWithTheNamedClipAndANamelessHitDoesNot) {
    StartPlayer();
    auto* shakes = view->AddComponent<engine::Animation>();
    // Without this the clip might start by itself, and isPlaying would say nothing about the hit.
    shakes->playAutomatically = false;
    auto clip = engine::Resources::Load<engine::AnimationClip>("animations/player/CameraShake_Light");
    ASSERT_NE(clip, nullptr);
    // Added under the same name that the hit passes.
    shakes->AddClip(clip, "CameraShake_Light");
    struct Case {
        const char* shake;
        bool plays;
    };
    for (const Case& c : {Case{"", false}, Case{"CameraShake_Light", true}}) {
        SCOPED_TRACE(c.shake);
        // Each case starts with nothing playing, so the result belongs to its own hit.
        shakes->Stop();
        player->Hit(1, c.shake);
        EXPECT_EQ(shakes->isPlaying(), c.plays);
        ASSERT_FALSE(sounds.empty());
        EXPECT_EQ(sounds.back().clip, "hit_1");
        EXPECT_FALSE(sounds.back().spatial);
    }
}

class LookAt : public PlayerTest {};

TEST_F(LookAt, TurnsBodyAndViewInRealTimeAndHandsTheViewToTheMovement) {
    StartPlayer();
    engine::Time::SetTimeScale(0);  // the scripted look-at also runs while the game is paused
    movement->LockMovementAndRotation();
    // A point 5 m to the right and 5 m below the eye: yaw 90, pitch 45.
    player->LookAt(rig->transform()->position() + Vector3{5, -5, 0}, 2);
    // At that speed the turn needs 0.5 s, or 25 frames of 0.02 s, so the last five are spare.
    Step(30);  // 0.6 s of real time at 2 per second
    EXPECT_FALSE(player->lookAtProcess);
    EXPECT_NEAR(Yaw(), 90, 0.1f);
    EXPECT_NEAR(RigPitch(), 45, 0.1f);
    // The movement has to take over the angles, or it would turn the view back to its old ones
    // once unlocked.
    EXPECT_NEAR(movement->bodyHorizontalAngle, 90, 0.1f);
    EXPECT_NEAR(movement->cameraVerticalAngle, 45, 0.1f);
    engine::Time::SetTimeScale(1);
    movement->UnlockMovementAndRotation();
    // Frames with the movement unlocked and time running show that the view holds.
    Step(30);
    EXPECT_NEAR(Yaw(), 90, 0.1f);
    EXPECT_NEAR(RigPitch(), 45, 0.1f);
}

TEST_F(LookAt, APointWithNoHorizontalOffsetGivesTheBodyTheIdentityRotation) {
    // Starts at 60 degrees, so an identity result cannot be the old heading left in place.
    StartPlayer({0, 0, 0}, 60);
    // Points above, below and at the body itself: each has a horizontal offset of zero, which
    // gives no direction to face.
    for (Vector3 target : {Vector3{0, 5, 0}, Vector3{0, -3, 0}, Position()}) {
        player->LookAt(target, 1);
        EXPECT_EQ(player->_toBodyRot, Quaternion::identity());
    }
}

}  // namespace
