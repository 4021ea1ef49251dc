/*
 * Steps the autosave countdown with made-up frame times and checks what it asks its caller to do.
 * Step takes the frame time and the state of the level and window, and returns an action; saving
 * itself is left to the caller. RunOut repeats Step until an action comes or the countdown has
 * started over.
 */
#include "leveldesigner/save/autosave_countdown.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Tavrel::LevelDesigner;
using Action = AutoSaveCountdown::Action;

namespace {

// Steps until the countdown asks for something; returns what and the frames it took.
std::pair<Action, int> RunOut(AutoSaveCountdown& c, float dt, bool named, bool windowOpen) {
    for (int frame = 1; frame < 1'000'000; ++frame) {
        Action a = c.Step(dt, named, windowOpen);
        // The second condition catches a period that ran out without an action, as with an unnamed
        // level and an open window. It does not hold on the first frame, because that step has
        // already taken time off.
        if (a != Action::None || c.secondsLeft() == c.period()) return {a, frame};
    }
    return {Action::None, -1};
}

TEST(AutoSaveCountdown, NoticeShowsInTheLastFiveSecondsAndAbortStartsTheFullPeriodAgain) {
    AutoSaveCountdown c;
    EXPECT_EQ(c.period(), 300.0f);
    // Leaves 6 s, just outside the notice's five seconds; the next step leaves 4.5.
    c.Step(294.0f, true, false);
    EXPECT_FALSE(c.noticeShown());
    c.Step(1.5f, true, false);
    EXPECT_TRUE(c.noticeShown());
    EXPECT_FLOAT_EQ(c.secondsLeft(), 4.5f);
    c.Restart();
    EXPECT_FALSE(c.noticeShown());
    EXPECT_EQ(c.secondsLeft(), 300.0f);
}

TEST(AutoSaveCountdown, RunOutPeriodSavesANamedLevelOrAsksForANameOnce) {
    struct Case {
        bool named, windowOpen;
        Action expected;
    };
    const Case cases[] = {
        {true, false, Action::SaveNamed},
        {true, true, Action::SaveNamed},
        {false, false, Action::OpenSaveWindow},
        {false, true, Action::None},  // the open window keeps what was typed
    };
    for (const Case& k : cases) {
        AutoSaveCountdown c;
        c.SetMaxTimer(20.0f);
        auto [action, frames] = RunOut(c, 0.5f, k.named, k.windowOpen);
        EXPECT_EQ(action, k.expected) << k.named << k.windowOpen;
        // The count is exact because 0.5 has no rounding error in binary: 40 x 0.5 uses up the 20
        // s.
        EXPECT_EQ(frames, 41);  // 40 frames to run out, the save on the next
        EXPECT_EQ(c.secondsLeft(), 20.0f);
        EXPECT_FALSE(c.noticeShown());
    }

    AutoSaveCountdown off;
    off.enabled = false;
    // The step is longer than the whole period, so a countdown that still ran while disabled would
    // show it.
    EXPECT_EQ(off.Step(1000.0f, true, false), Action::None);
    EXPECT_EQ(off.secondsLeft(), 300.0f);
}

TEST(AutoSaveCountdown, PeriodsBelowTenSecondsAreTenSeconds) {
    // NaN and infinity fall back to ten seconds too, so infinity is not a way to ask for a very
    // long period.
    const float asked[] = {0.0f, -5.0f, 3.0f, std::numeric_limits<float>::quiet_NaN(),
                           std::numeric_limits<float>::infinity()};
    for (float s : asked) {
        AutoSaveCountdown c;
        c.SetMaxTimer(s);
        EXPECT_EQ(c.period(), 10.0f) << s;
        EXPECT_EQ(c.secondsLeft(), 10.0f) << s;
    }
    AutoSaveCountdown c;
    c.SetMaxTimer(45.0f);
    EXPECT_EQ(c.period(), 45.0f);
}

}  // namespace
