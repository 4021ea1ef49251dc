/*
 * Puts one finger on the touch controls, a frame per touch, and reads back the joystick's value,
 * its visibility and place, and the drags the look area passes on. The player is never started
 * here: the controls are built in the set-up and work alone. Touches go through the input system,
 * apart from one drag event handed straight to the look area. A test releases its finger before it
 * checks the resting state.
 */
#include "game/player/touch_controls.h"

#include <gtest/gtest.h>

#include "tests/game/player/player_fixture.h"

using namespace playertest;

YUVO_REGISTER(playertest::TestTarget) {}

namespace {

class Joystick : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        BuildTouchControls();
        Step();
    }
    void Touch(Vector2 at) {
        Input::FeedTouch(0, at, true);
        Step();
    }
    void Release(Vector2 at) {
        Input::FeedTouch(0, at, false);
        Step();
    }
};

TEST_F(Joystick, TheKnobsOffsetFromTheCentreIsTheValueWithADeadZoneAndASquareLimit) {
    // The expected values below are offsets divided by this limit, such as 30 / 50 = 0.6.
    ASSERT_FLOAT_EQ(joystick->horizontalHandleLimit, 50);
    struct Case {
        Vector2 move;
        Vector2 expected;
    };
    // {5, 5} would be 0.1 on each axis and falls in the dead zone. Each axis is limited alone, so
    // {400, 400} gives {1, 1} and not a point on a circle; -60 stops at -1 while -20 gives -0.4.
    const Case cases[] = {
        {{30, 0}, {0.6f, 0}}, {{5, 5}, {0, 0}}, {{400, 400}, {1, 1}}, {{-20, -60}, {-0.4f, -1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.move.x << ", " << c.move.y);
        Vector2 at{150, 300};
        Touch(at);
        // Past the drag threshold first, then to the offset asked.
        Touch(at + Vector2{0, 20});
        // Without the move before it, {5, 5} could read zero because no drag had begun, and the
        // dead zone would go untested.
        Touch(at + c.move);
        Vector2 v = joystick->GetValue();
        EXPECT_NEAR(v.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(v.y, c.expected.y, 1e-4f);
        Release(at + c.move);
        EXPECT_EQ(joystick->GetValue(), (Vector2{0, 0}));
    }
}

TEST_F(Joystick, AFloatingJoystickShowsUnderTheFingerAndHidesOnRelease) {
    joystick->SwitchType(JoystickArea::Type::Dynamic);
    EXPECT_FLOAT_EQ(joystick->canvasGroup->alpha(), 0);
    Touch({120, 200});
    EXPECT_FLOAT_EQ(joystick->canvasGroup->alpha(), 1);
    EXPECT_NEAR(joystick->joystick->position().x, 120, 1e-3f);
    EXPECT_NEAR(joystick->joystick->position().y, 200, 1e-3f);
    Release({120, 200});
    EXPECT_FLOAT_EQ(joystick->canvasGroup->alpha(), 0);
    // The knob and its base also go back to their resting place, ready for the next touch
    // elsewhere.
    EXPECT_EQ(joystick->joystick->anchoredPosition(), (Vector2{0, 0}));
}

TEST_F(Joystick, AFixedJoystickSitsAtItsHomePositionAndAFloatingOneGetsItsSceneRectBack) {
    // Set before the switch, which is when the fixed position is applied.
    joystick->fixedTypePos = {300, 200};
    joystick->SwitchType(JoystickArea::Type::Fixed);
    uitest::RectTransform* area = joystick->area.get();
    EXPECT_EQ(area->sizeDelta(), (Vector2{200, 200}));
    EXPECT_EQ(area->anchoredPosition(), (Vector2{300, 200}));
    EXPECT_EQ(area->pivot(), (Vector2{0.5f, 0.5f}));
    EXPECT_FLOAT_EQ(joystick->canvasGroup->alpha(), 1);
    uitest::Rect r = ScreenRectOf(joystick);
    EXPECT_NEAR(r.center().x, 400 + 300, 1e-3f);  // from the centre of an 800 x 600 screen
    EXPECT_NEAR(r.center().y, 300 + 200, 1e-3f);
    joystick->SwitchType(JoystickArea::Type::Dynamic);
    // The size and place from before the fixed type return, not the 200 x 200 square.
    EXPECT_EQ(area->sizeDelta(), (Vector2{400, 600}));
    EXPECT_EQ(area->anchoredPosition(), (Vector2{0, 0}));
}

TEST_F(Joystick, TheLookAreaPassesDragsOnlyWhileAFingerIsDown) {
    std::vector<Vector2> deltas;
    look->onAreaDrag.Subscribe([&](Vector2 d) { deltas.push_back(d); });
    Touch({500, 300});
    Touch({530, 300});
    Touch({530, 340});
    Release({530, 340});
    // Each delta is measured from the previous touch: 500 to 530, then 300 to 340. The press and
    // the release do not move, so they add nothing.
    EXPECT_EQ(deltas, (std::vector<Vector2>{{30, 0}, {0, 40}}));
    EXPECT_FALSE(look->_work);
    look->ClearInput();
    // An event made by hand, with no finger down; the area has to drop it, so the count stays at
    // 2.
    uitest::PointerEventData stray(uitest::EventSystem::current());
    stray.delta = {10, 10};
    look->OnDrag(stray);
    EXPECT_EQ(deltas.size(), 2u);
}

}  // namespace
