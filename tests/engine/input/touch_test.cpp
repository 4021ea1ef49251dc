/*
 * Feeds raw finger states into the static input state and checks the phases a frame reports. Fed
 * changes show up through BeginFrame, so a check comes after it, and Reset comes first because
 * that state outlives a test.
 */
#include <gtest/gtest.h>

#include "engine/input/input.h"

using namespace engine;

namespace {
std::vector<TouchPhase> Phases() {
    std::vector<TouchPhase> out;
    for (const Touch& t : Input::touches()) out.push_back(t.phase);
    return out;
}
}  // namespace

TEST(Touches, ATapBetweenTwoFramesBeginsThenEndsAndLeavesNothingBehind) {
    Input::Reset();
    Input::FeedTouch(0, {10, 10}, true);
    Input::FeedTouch(0, {10, 10}, false);  // down and up before the frame starts
    Input::BeginFrame(0.016f);
    EXPECT_EQ(Phases(), std::vector<TouchPhase>{TouchPhase::Began});
    // The release was fed before the first frame, yet Ended waits for this one, so code polling
    // once per frame sees both phases.
    Input::BeginFrame(0.016f);
    EXPECT_EQ(Phases(), std::vector<TouchPhase>{TouchPhase::Ended});
    Input::BeginFrame(0.016f);
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST(Touches, TwoFingersMoveAndLiftApart) {
    Input::Reset();
    Input::FeedTouch(0, {10, 10}, true);
    Input::FeedTouch(1, {50, 50}, true);
    Input::BeginFrame(0.016f);
    EXPECT_EQ(Phases(), (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Began}));
    Input::FeedTouch(0, {20, 10}, true);
    Input::FeedTouch(1, {50, 50}, false);
    Input::BeginFrame(0.016f);
    EXPECT_EQ(Phases(), (std::vector<TouchPhase>{TouchPhase::Moved, TouchPhase::Ended}));
    EXPECT_FLOAT_EQ(Input::GetTouch(0).deltaPosition.x, 10);
    Input::BeginFrame(0.016f);
    // Nothing new was fed for finger 0, and finger 1 dropped out after its Ended frame.
    EXPECT_EQ(Phases(), std::vector<TouchPhase>{TouchPhase::Stationary});
}
