/*
 * Checks how a level fades the scene's ambient light to a new colour and which level counts as the
 * current one. A gradual change records the target at once, then moves the light from its present
 * colour to the target as frames run, over two seconds of game time; an instant change writes the
 * light directly and ends a running blend. The light is a static render setting shared by the
 * whole process, so the fixture sets it before a test and resets it after. The last tests create
 * and destroy levels and ask for the current one after each step.
 */
#include "foundation/level/game_level.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/action_list.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/render_settings.h"
#include "tests/support/engine_fixture.h"

using namespace ProjectHalcyra;
using engine::Color;
using engine::RenderSettings;

namespace {

// Alpha is 0 here and 1 in the other two colours, so a blend from this colour also shows whether
// the fourth channel moves.
constexpr Color kClearBlack{0, 0, 0, 0};
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kRed{1, 0, 0, 1};

::testing::AssertionResult Near(Color actual, Color expected, float tolerance = 1e-4f) {
    // The tolerance is absolute and applies to each channel on its own; the first channel outside
    // it fails the comparison and prints both colours in full.
    for (int i = 0; i < 4; ++i)
        if (std::fabs(actual[i] - expected[i]) > tolerance)
            return ::testing::AssertionFailure() << "(" << actual.r << ", " << actual.g << ", " << actual.b << ", "
                                                 << actual.a << ") is not (" << expected.r << ", " << expected.g
                                                 << ", " << expected.b << ", " << expected.a << ")";
    return ::testing::AssertionSuccess();
}

class AmbientBlend : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RenderSettings::ambientLight = kClearBlack;
        level = engine::GameObject::Create("[LEVEL]")->AddComponent<GameLevel>();
    }
    void TearDown() override {
        // The setting is static and outlives the level, so without the reset one test's colour
        // would reach the next.
        RenderSettings::Reset();
        EngineTest::TearDown();
    }
    // Steps whole seconds of game time in frames of dt.
    void StepSeconds(float seconds, float dt) { Step(static_cast<int>(std::lround(seconds / dt)), dt); }

    GameLevel* level = nullptr;
};

TEST_F(AmbientBlend, TakesTwoSecondsOfGameTimeOnAllFourChannelsAndEndsOneFrameLater) {
    for (float dt : {0.02f, 0.1f, 0.25f}) {
        SCOPED_TRACE(dt);
        // The pass before ended on white, so the start colour has to be put back or there would be
        // nothing to blend.
        RenderSettings::ambientLight = kClearBlack;
        level->ChangeLevelAmbience(kWhite, false);
        EXPECT_TRUE(Near(RenderSettings::ambientLight, kClearBlack));  // nothing moves until a frame runs
        EXPECT_TRUE(Near(level->currAmbienceColor, kWhite));
        StepSeconds(1, dt);
        EXPECT_TRUE(Near(RenderSettings::ambientLight, {0.5f, 0.5f, 0.5f, 0.5f}));
        StepSeconds(1, dt);
        EXPECT_TRUE(Near(RenderSettings::ambientLight, kWhite));
        // Sums of 0.02 s may land just below the end: at most one frame more
        // to reach it, then one frame to end the blend.
        for (int i = 0; i < 3 && level->ambienceBlendRunning(); ++i) Step(1, dt);
        EXPECT_FALSE(level->ambienceBlendRunning());
        EXPECT_EQ(RenderSettings::ambientLight, kWhite);
    }
}

TEST_F(AmbientBlend, ReachesTheTargetThenEndsOnTheNextFrame) {
    level->ChangeLevelAmbience(kRed, false);
    // Both 0.25 and 0.125 are exact in binary, so eight additions give 1 with no rounding and the
    // colour can be compared for equality.
    Step(8, 0.25f);  // progress 0.125 a frame, exactly 1 after eight
    EXPECT_FLOAT_EQ(level->ambienceBlendProgress(), 1.0f);
    EXPECT_EQ(RenderSettings::ambientLight, kRed);
    EXPECT_TRUE(level->ambienceBlendRunning());
    Step(1, 0.25f);
    EXPECT_FALSE(level->ambienceBlendRunning());
    // Once ended, the blend no longer holds the colour.
    RenderSettings::ambientLight = kWhite;
    // Were the blend still writing, it would pull the light back to red within these frames.
    Step(3, 0.25f);
    EXPECT_EQ(RenderSettings::ambientLight, kWhite);
}

TEST_F(AmbientBlend, StandsStillWhileGameTimeIsStopped) {
    level->ChangeLevelAmbience(kWhite, false);
    StepSeconds(1, 0.1f);
    engine::Time::SetTimeScale(0);
    // Fifty frames of 0.1 s make 5 s of unscaled time, more than the whole blend, so progress by
    // anything but game time would show here.
    Step(50, 0.1f);
    EXPECT_TRUE(Near(RenderSettings::ambientLight, {0.5f, 0.5f, 0.5f, 0.5f}));
    EXPECT_NEAR(level->ambienceBlendProgress(), 0.5f, 1e-5f);
    EXPECT_TRUE(level->ambienceBlendRunning());
    engine::Time::SetTimeScale(0.5f);  // half speed: one more second of frames gives a quarter
    StepSeconds(1, 0.1f);
    EXPECT_TRUE(Near(RenderSettings::ambientLight, {0.75f, 0.75f, 0.75f, 0.75f}));
}

TEST_F(AmbientBlend, ANewBlendStartsFromThePresentColour) {
    level->ChangeLevelAmbience(kWhite, false);
    StepSeconds(1, 0.1f);  // mid-grey
    level->ChangeLevelAmbience(kRed, false);
    EXPECT_TRUE(Near(level->ambienceBlendStart(), {0.5f, 0.5f, 0.5f, 0.5f}));
    EXPECT_FLOAT_EQ(level->ambienceBlendProgress(), 0.0f);
    StepSeconds(1, 0.1f);
    // Halfway from grey to red, r and a are (0.5 + 1) / 2 = 0.75, g and b are 0.5 / 2 = 0.25.
    // Starting from the earlier target, white, would give 1 and 0.5 instead.
    EXPECT_TRUE(Near(RenderSettings::ambientLight, {0.75f, 0.25f, 0.25f, 0.75f}));
}

TEST_F(AmbientBlend, AnInstantChangeSetsTheColourInTheSameCall) {
    level->ChangeLevelAmbience(kRed, true);
    EXPECT_EQ(RenderSettings::ambientLight, kRed);
    EXPECT_EQ(level->currAmbienceColor, kRed);
    EXPECT_FALSE(level->ambienceBlendRunning());
    Step(5, 0.25f);
    EXPECT_EQ(RenderSettings::ambientLight, kRed);
}

TEST_F(AmbientBlend, AnInstantChangeDuringABlendStopsTheBlend) {
    level->ChangeLevelAmbience(kWhite, false);
    StepSeconds(1, 0.1f);
    level->ChangeLevelAmbience(kRed, true);
    EXPECT_EQ(RenderSettings::ambientLight, kRed);
    EXPECT_FALSE(level->ambienceBlendRunning());
    // The cancelled blend had one second left, so three seconds would be enough for it to finish
    // if it were still alive.
    StepSeconds(3, 0.1f);
    EXPECT_EQ(RenderSettings::ambientLight, kRed);  // neither pulled toward white nor re-blended
    EXPECT_EQ(level->currAmbienceColor, kRed);
    // A blend asked for afterwards starts from the instant colour.
    level->ChangeLevelAmbience(kClearBlack, false);
    StepSeconds(1, 0.1f);
    EXPECT_TRUE(Near(RenderSettings::ambientLight, {0.5f, 0, 0, 0.5f}));
}

TEST_F(AmbientBlend, SceneBoundCallsTakeTheColourAsText) {
    // The method is reached by name, first through the game object and then through the component.
    // Text without alpha digits gives alpha 1, as the comparison with red shows.
    EXPECT_TRUE(engine::CallMethod(level->gameObject(), "ChangeLevelAmbienceInstantly", engine::Value("#FF0000")));
    EXPECT_EQ(RenderSettings::ambientLight, kRed);
    EXPECT_TRUE(engine::CallMethod(level, "ChangeLevelAmbience", engine::Value("#FFFFFF80")));
    EXPECT_TRUE(level->ambienceBlendRunning());
    StepSeconds(1, 0.1f);
    // Hex 80 is 128, so the target alpha is 128 / 255, about 0.502. Halfway from 1 that makes
    // about 0.751, while g and b rise from 0 to 0.5.
    EXPECT_TRUE(Near(RenderSettings::ambientLight, {1, 0.5f, 0.5f, (1 + 128 / 255.0f) / 2}));
    log.Clear();
    for (const char* bad : {"dusk", "#12345", ""}) {
        level->ChangeLevelAmbienceInstantlyByText(bad);
        level->ChangeLevelAmbienceByText(bad);
    }
    // Three texts, each refused by both methods, make six errors. A refused text must leave the
    // target colour and the running blend untouched.
    EXPECT_EQ(log.Texts(engine::LogLevel::Error).size(), 6u);
    EXPECT_EQ(level->currAmbienceColor, (Color{1, 1, 1, 128 / 255.0f}));
    EXPECT_TRUE(level->ambienceBlendRunning());  // the running blend goes on
}

TEST_F(AmbientBlend, AnInactiveLevelDoesNotBlend) {
    level->ChangeLevelAmbience(kWhite, false);
    level->gameObject()->SetActive(false);
    StepSeconds(1, 0.1f);
    // A second of frames would bring an active level halfway to white; while the object is
    // inactive the light does not move at all.
    EXPECT_EQ(RenderSettings::ambientLight, kClearBlack);
}

class CurrentLevel : public testsupport::EngineTest {};

TEST_F(CurrentLevel, IsTheMostRecentlyCreatedLevelThatStillExists) {
    EXPECT_EQ(GameLevel::Instance(), nullptr);
    auto* intro = engine::GameObject::Create("[LEVEL]")->AddComponent<GameLevel>();
    EXPECT_EQ(GameLevel::Instance(), intro);
    auto* house = engine::GameObject::Create("[LEVEL]")->AddComponent<GameLevel>();
    EXPECT_EQ(GameLevel::Instance(), house);
    // Destruction is deferred, so a frame is stepped before the check. Removing a level that is
    // not the current one must not disturb the answer.
    engine::Destroy(intro->gameObject());  // the older one goes: the newer stays current
    Step();
    EXPECT_EQ(GameLevel::Instance(), house);
    engine::Destroy(house->gameObject());
    EXPECT_EQ(GameLevel::Instance(), nullptr);  // already while its destruction is pending
    Step();
    EXPECT_EQ(GameLevel::Instance(), nullptr);
}

TEST_F(CurrentLevel, FallsBackToAnOlderLevelWhenTheNewestGoes) {
    auto* house = engine::GameObject::Create("[LEVEL]")->AddComponent<GameLevel>();
    auto* mall = engine::GameObject::Create("[LEVEL]")->AddComponent<GameLevel>();
    // Immediate destruction needs no frame, and the older level becomes current again without
    // being created anew.
    engine::DestroyImmediate(mall->gameObject());
    EXPECT_EQ(GameLevel::Instance(), house);
}

}  // namespace
