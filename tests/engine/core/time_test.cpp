/*
 * Checks the clocks that `Step` advances and the wait that `Application::FrameWait` works out for
 * a target frame rate. Time scale, target rate and application options are global, so the tests
 * set them back where a later test could notice.
 */
#include "engine/core/time.h"

#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

using TimeTest = testsupport::EngineTest;

TEST_F(TimeTest, GameDeltaIsCappedAndScaledRealDeltaIsNeither) {
    struct Case {
        float dt, scale;
        float delta, unscaled;
    };
    // The cap comes before the scale: 0.5 s at scale 0.5 is cut to 1/3 and then halved to 1/6.
    // Scaling first would give 0.25, which is under the cap. A negative step counts as zero on
    // both clocks.
    const Case cases[] = {
        {0.02f, 1, 0.02f, 0.02f},
        {0.5f, 1, 1.0f / 3.0f, 0.5f},  // a long frame (a load) counts a third of a second of game time
        {0.02f, 0, 0, 0.02f},           // paused: real time goes on
        {0.5f, 0.5f, 1.0f / 6.0f, 0.5f},
        {-1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dt << " x" << c.scale);
        Time::SetTimeScale(c.scale);
        // The clocks run on from case to case, so the checks compare differences from these
        // starting values.
        double t0 = Time::timeAsDouble(), r0 = Time::unscaledTimeAsDouble();
        float since0 = Time::realtimeSinceStartup();
        long long f0 = Time::frameCount();
        Step(1, c.dt);
        EXPECT_NEAR(Time::deltaTime(), c.delta, 1e-6f);
        EXPECT_NEAR(Time::unscaledDeltaTime(), c.unscaled, 1e-6f);
        EXPECT_NEAR(Time::timeAsDouble() - t0, c.delta, 1e-6);
        EXPECT_NEAR(Time::unscaledTimeAsDouble() - r0, c.unscaled, 1e-6);
        EXPECT_NEAR(Time::realtimeSinceStartup() - since0, c.unscaled, 1e-4f);
        EXPECT_EQ(Time::frameCount(), f0 + 1);
    }
    // A negative scale is clamped to 0, so game time cannot run backwards.
    Time::SetTimeScale(-2);
    EXPECT_EQ(Time::timeScale(), 0);
    Time::SetTimeScale(1);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
}

TEST_F(TimeTest, TheLoopKeepsTheTargetFrameRateSetAtRunTime) {
    AppOptions windowed;  // the cap applies to a real window only
    Application::Init(windowed);
    struct Case {
        int fps;
        double frame, wait;
    };
    // The wait is what remains of the frame's share: at 30 fps, 0.0333 - 0.01 = 0.0233 s. A frame
    // that took 0.05 s at 60 fps is already late and waits 0, not a negative time. Rates of 0 and
    // -1 mean no cap.
    const Case cases[] = {{30, 0.01, 1.0 / 30 - 0.01}, {60, 0.05, 0}, {60, 0.0, 1.0 / 60}, {-1, 0.001, 0},
                          {0, 0.001, 0}};
    for (const Case& c : cases) {
        Time::SetTargetFrameRate(c.fps);
        EXPECT_NEAR(Application::FrameWait(c.frame), c.wait, 1e-9) << c.fps << " " << c.frame;
    }
    AppOptions headless;
    headless.headless = true;
    Application::Init(headless);
    Time::SetTargetFrameRate(30);
    EXPECT_EQ(Application::FrameWait(0), 0);  // headless frames never wait
    Time::SetTargetFrameRate(-1);
}
