/*
 * Checks how raw input that is fed in becomes the state scripts read. The `Feed` calls gather key,
 * button, pointer and touch changes, and `Input::BeginFrame` turns them into that frame's held,
 * down and up states, axes and touch phases. Tests therefore feed first, then call `Frame`, then
 * read. The state is static and shared by the tests, so the fixture resets it on both sides of
 * each one.
 */
#include "engine/input/input.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/application.h"

using namespace engine;

namespace {

class InputTest : public ::testing::Test {
protected:
    void SetUp() override { Input::Reset(); }
    void TearDown() override {
        // Focus and the touch simulation are global switches that a test may leave changed, so
        // they are set back along with the input itself.
        Application::SetFocused(true);
        Input::simulateTouchWithMouse = false;
        Input::Reset();
    }
    static void Frame(float dt = 0.02f) { Input::BeginFrame(dt); }
};

TEST_F(InputTest, KeysAndButtonsAreDownHeldAndUpInTheirFrames) {
    struct Step {
        bool press;  // the state fed before the frame
        bool held, down, up;
    };
    // Press, hold, release, rest: down and up each last a single frame, though the same state is
    // fed again in the second and fourth steps. The sequence ends released, so the next key starts
    // from rest.
    const Step steps[] = {{true, true, true, false}, {true, true, false, false}, {false, false, false, true},
                          {false, false, false, false}};
    for (KeyCode k : {KeyCode::E, KeyCode::Escape, KeyCode::KeypadPlus, KeyCode::BackQuote, KeyCode::LeftWindows}) {
        for (const Step& s : steps) {
            Input::FeedKey(k, s.press);
            Frame();
            EXPECT_EQ(Input::GetKey(k), s.held) << KeyName(k);
            EXPECT_EQ(Input::GetKeyDown(k), s.down) << KeyName(k);
            EXPECT_EQ(Input::GetKeyUp(k), s.up) << KeyName(k);
        }
    }
    for (int b : {0, 1, 2}) {
        for (const Step& s : steps) {
            Input::FeedMouseButton(b, s.press);
            Frame();
            EXPECT_EQ(Input::GetMouseButton(b), s.held) << b;
            EXPECT_EQ(Input::GetMouseButtonDown(b), s.down) << b;
            EXPECT_EQ(Input::GetMouseButtonUp(b), s.up) << b;
        }
    }
    // Left and right modifiers are keys of their own.
    const KeyCode pairs[][2] = {{KeyCode::LeftShift, KeyCode::RightShift},
                                {KeyCode::LeftControl, KeyCode::RightControl},
                                {KeyCode::LeftAlt, KeyCode::RightAlt}};
    for (const auto& p : pairs) {
        Input::FeedKey(p[0], true);
        Frame();
        EXPECT_TRUE(Input::GetKey(p[0])) << KeyName(p[0]);
        EXPECT_FALSE(Input::GetKey(p[1])) << KeyName(p[1]);
        Input::FeedKey(p[1], true);
        // One key of the pair goes down and the other up before the same frame, and both events
        // must show in it. If the two shared a state, the swap would hide them.
        Input::FeedKey(p[0], false);
        Frame();
        EXPECT_TRUE(Input::GetKeyUp(p[0]));
        EXPECT_TRUE(Input::GetKeyDown(p[1]));
        // No frame follows here; the release takes effect with the next pair's first frame.
        Input::FeedKey(p[1], false);
    }
    // Names as scripts write them.
    for (const char* n : {"A", "Alpha7", "Keypad8", "KeypadMinus", "KeypadDivide", "Space", "Tab", "Pause", "Print",
                          "F1", "F2", "F12", "UpArrow", "LeftWindows", "BackQuote"})
        EXPECT_STREQ(KeyName(KeyFromName(n)), n);
    EXPECT_EQ(KeyFromName("Nope"), KeyCode::None);
}

TEST_F(InputTest, AxesAreSmoothedFromKeysAndRawFromTheMouse) {
    struct Step {
        KeyCode press, release;
        float horizontal, raw;
    };
    // Each frame moves the axis by 3 * 0.02 = 0.06, so two frames of D reach 0.12 and the release
    // brings it back to 0.06. Pressing A then starts from zero and gives -0.06, not 0. The raw
    // value has no ramp and is -1, 0 or 1 at once. The last step shows that the arrow keys drive
    // the same axis as the letters.
    const Step steps[] = {
        {KeyCode::D, KeyCode::None, 0.06f, 1},    // 3 units a second towards the key
        {KeyCode::None, KeyCode::None, 0.12f, 1},
        {KeyCode::None, KeyCode::D, 0.06f, 0},    // falls back at the same speed
        {KeyCode::A, KeyCode::None, -0.06f, -1},  // the other way snaps through zero
        {KeyCode::RightArrow, KeyCode::A, 0.06f, 1},
    };
    for (const Step& s : steps) {
        if (s.press != KeyCode::None) Input::FeedKey(s.press, true);
        if (s.release != KeyCode::None) Input::FeedKey(s.release, false);
        Frame(0.02f);
        EXPECT_NEAR(Input::GetAxis("Horizontal"), s.horizontal, 1e-5f) << KeyName(s.press);
        EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), s.raw);
    }
    Input::FeedKey(KeyCode::RightArrow, false);
    Input::FeedKey(KeyCode::W, true);
    // At 3 units a second a full second would give 3, so this also checks that the axis stops at
    // 1.
    Frame(1);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 1);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), 1);

    // Mouse axes are the frame's motion, unsmoothed; the wheel's too.
    Input::FeedMouseDelta({10, -5});
    // Motion fed within one frame adds up: (10, -5) and (2, 0) make (12, -5). The axes report a
    // tenth of it, 1.2 and -0.5. The wheel axis is scaled the same way, while `mouseScrollDelta`
    // gives the plain amount.
    Input::FeedMouseDelta({2, 0});
    Input::FeedScroll({0, 1});
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 1.2f);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse Y"), -0.5f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.1f);
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 1));
    // Nothing was fed since, so the motion must drop to zero and not linger from the frame before.
    Frame();
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0);
    EXPECT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0);

    // A scripted value wins until released.
    Input::SetAxisOverride("Mouse X", 0.5f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.5f);
    // NAN is the value that ends an override; the axis then follows the mouse again, which is at
    // rest.
    Input::SetAxisOverride("Mouse X", NAN);
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0);
}

TEST_F(InputTest, RegainingFocusReleasesKeysButtonsAndAxes) {
    Input::FeedKey(KeyCode::W, true);
    Input::FeedKey(KeyCode::LeftShift, true);
    Input::FeedMouseButton(1, true);
    // 0.2 s at 3 units a second brings the axis to 0.6, so there is something for the focus change
    // to clear.
    Frame(0.2f);
    ASSERT_GT(Input::GetAxis("Vertical"), 0.5f);
    Application::SetFocused(false);
    Input::FeedMouseDelta({40, 0});  // the pointer wandered while away
    Application::SetFocused(true);
    // The second round makes sure that nothing held back, such as an up event or the motion from
    // outside, arrives a frame late.
    for (int frame = 0; frame < 2; ++frame) {
        Frame();
        EXPECT_FALSE(Input::GetKey(KeyCode::W));
        EXPECT_FALSE(Input::GetKeyUp(KeyCode::W));  // released quietly, no up event
        EXPECT_FALSE(Input::GetKey(KeyCode::LeftShift));
        EXPECT_FALSE(Input::GetMouseButton(1));
        EXPECT_EQ(Input::GetAxis("Vertical"), 0);
        EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0);
        EXPECT_EQ(Input::GetAxis("Mouse X"), 0);
        EXPECT_FALSE(Input::anyKey());
    }
    // A key pressed again afterwards counts as a new press.
    Input::FeedKey(KeyCode::W, true);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));
}

TEST_F(InputTest, PointerOutsideTheWindowAndTouchesWithSeveralFingers) {
    Input::FeedMousePosition({-1, 10});  // left of the window
    Frame();
    // The position is passed on as it is, not clamped to the window, so a script can tell that the
    // pointer is outside.
    EXPECT_EQ(Input::mousePosition(), Vector3(-1, 10, 0));

    struct Step {
        std::vector<std::tuple<int, Vector2, bool>> feed;  // finger, position, down
        std::vector<std::pair<int, TouchPhase>> touches;   // in order
    };
    // A finger that is down and not fed again counts as stationary. A lifted one stays in the list
    // for one frame as ended and is gone in the next, so finger 1 moves from index 1 to 0 in the
    // fourth step. In the last step finger 2 is fed first, yet finger 1 is still listed before it.
    const Step steps[] = {
        {{{0, {100, 100}, true}, {1, {900, 300}, true}}, {{0, TouchPhase::Began}, {1, TouchPhase::Began}}},
        {{{0, {120, 100}, true}}, {{0, TouchPhase::Moved}, {1, TouchPhase::Stationary}}},
        {{{0, {120, 100}, false}}, {{0, TouchPhase::Ended}, {1, TouchPhase::Stationary}}},
        {{}, {{1, TouchPhase::Stationary}}},
        {{{2, {10, 10}, true}, {1, {900, 300}, false}}, {{1, TouchPhase::Ended}, {2, TouchPhase::Began}}},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        for (auto& [finger, pos, down] : steps[i].feed) Input::FeedTouch(finger, pos, down);
        Frame();
        // The count must match before the loop below asks for touches by index.
        ASSERT_EQ(Input::touchCount(), static_cast<int>(steps[i].touches.size())) << "step " << i;
        for (std::size_t t = 0; t < steps[i].touches.size(); ++t) {
            EXPECT_EQ(Input::GetTouch(static_cast<int>(t)).fingerId, steps[i].touches[t].first) << "step " << i;
            EXPECT_EQ(Input::GetTouch(static_cast<int>(t)).phase, steps[i].touches[t].second) << "step " << i;
        }
    }
    EXPECT_EQ(Input::GetTouch(1).position, Vector2(10, 10));
    // Finger 2 is still down here; without the reset it would be counted beside the simulated
    // touch.
    Input::Reset();

    // On the desktop the left button drags as finger 0.
    Input::simulateTouchWithMouse = true;
    Input::FeedMousePosition({50, 60});
    Input::FeedMouseButton(0, true);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(50, 60));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Input::FeedMousePosition({70, 60});
    Frame();
    // The delta is the movement since the last frame, 70 - 50 = 20 across and none down.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(20, 0));
    // The simulated finger ends like a real one: one frame as ended, then no touch at all.
    Input::FeedMouseButton(0, false);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

}  // namespace
