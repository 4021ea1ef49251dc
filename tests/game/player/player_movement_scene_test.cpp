/*
 * Feeds mouse, key and finger input to a started player, steps frames, and compares where the body
 * and view end up with the angles and flags the movement keeps. Tests that use the screen build
 * the touch controls before they start the player, and most then choose the controller. Input
 * stays in force until it is released, so a test feeds it, steps, and lets it go. The movement's
 * own angles change first and the transforms follow over later frames, so many checks step further
 * before they read the rig or the yaw.
 */
#include "game/player/player_movement.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/game/player/player_fixture.h"

using namespace playertest;

YUVO_REGISTER(playertest::TestTarget) {}

namespace {

// Both gestures end by releasing their input, so a test can chain them without the first leaking
// into the second.
class Movement : public PlayerTest {
protected:
    // Holds an axis for some frames, then lets it go.
    void HoldAxis(const char* axis, float value, int frames, float dt = 0.02f) {
        Input::SetAxisOverride(axis, value);
        Step(frames, dt);
        // NAN is what lets an axis go; a 0 would be one more held value.
        Input::SetAxisOverride(axis, NAN);
    }
    // A finger drag on the look area in equal moves, one per frame.
    void DragLookArea(Vector2 from, Vector2 by, int moves) {
        // The landing gets a frame of its own, so the press and the first move are not seen
        // together.
        Input::FeedTouch(0, from, true);
        Step();
        for (int i = 1; i <= moves; ++i) {
            // Each position is worked out from the start, not added up: 100 pixels in 5 moves
            // gives 20, 40, 60, 80 and 100. The cast prevents an integer division.
            Input::FeedTouch(0, from + by * (static_cast<float>(i) / moves), true);
            Step();
        }
        // The finger lifts where the last move left it, so the release adds no drag.
        Input::FeedTouch(0, from + by, false);
        Step();
    }
};

TEST_F(Movement, WalkingFollowsTheViewOnWalkableGroundAndEndsWhenTheKeyIsReleased) {
    StartPlayer({0, 0, 0}, 90);  // facing +x
    ASSERT_TRUE(agent->isOnNavMesh());
    HoldAxis("Vertical", 1, 50);  // one second at 4 m/s
    // A frame of walking is 4 x 0.02 = 0.08 m, so the tolerance is a little under four frames.
    EXPECT_NEAR(Position().x, 4, 0.3f);
    EXPECT_NEAR(Position().z, 0, 0.05f);
    EXPECT_NEAR(Position().y, 0, 0.25f);
    Step(30);
    EXPECT_FALSE(movement->_moveProcess);
    // Walking off the edge of the floor stops at its border.
    HoldAxis("Vertical", 1, 200);
    // 200 frames at 4 m/s would be 16 m, which from x = 4 leads to 20, far past the border at 10.
    EXPECT_LE(Position().x, 10.0f);
    engine::NavMeshHit hit;
    EXPECT_TRUE(engine::NavMesh::SamplePosition(Position(), hit, 0.1f));
}

TEST_F(Movement, ThePitchStaysWithinItsLimitsWhateverTheInput) {
    BuildTouchControls();
    StartPlayer();
    struct Case {
        const char* what;
        bool mobile;
        float mouseY;  // held for 60 frames
        Vector2 drag;  // or one drag on the look area
        float expectedPitch;
    };
    const Case cases[] = {
        {"the mouse far up", false, 400, {}, -30},
        {"the mouse far down", false, -400, {}, 45},
        {"a finger far up", true, 0, {0, 600}, -30},
        {"a finger far down", true, 0, {0, -600}, 45},
    };
    // The pitch is not reset between cases, so each one after the first has to cross the range
    // from one limit to the other, 75 degrees.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetController(c.mobile ? Common::ControllerType::Mobile : Common::ControllerType::Keyboard);
        if (c.mobile) {
            // The 600 pixels are split in two because a drag from y = 300 by 300 ends at the edge
            // of a 600-pixel-high screen; one drag by 600 would end at 900.
            DragLookArea({600, 300}, c.drag * 0.5f, 10);
            DragLookArea({600, 300}, c.drag * 0.5f, 10);
        } else {
            HoldAxis("Mouse Y", c.mouseY, 60);
        }
        Step(30);
        // The stored angle must equal the limit, while the rig only follows it and gets half a
        // degree.
        EXPECT_FLOAT_EQ(movement->cameraVerticalAngle, c.expectedPitch);
        EXPECT_NEAR(RigPitch(), c.expectedPitch, 0.5f);
    }
}

TEST_F(Movement, AJoystickInsideItsDeadZoneGivesNoStepsHeadBobOrFootsteps) {
    BuildTouchControls();
    StartPlayer();
    SetController(Common::ControllerType::Mobile);
    Vector3 start = Position();
    Vector3 rest = view->transform()->localPosition();
    footsteps->currTimeToSound = 1;  // the next walking frame would play a step
    // A finger lands on the joystick (it appears there) and moves 5, 5 pixels.
    Input::FeedTouch(0, {200, 300}, true);
    Step();
    // 5 pixels of a 50-pixel limit would be 0.1 on each axis, yet the value has to be exactly zero
    // for all 60 frames.
    for (int i = 0; i < 60; ++i) {
        Input::FeedTouch(0, {205, 305}, true);
        Step();
    }
    // The joystick does hold the finger, so the zero below comes from the dead zone and not from a
    // missed touch.
    EXPECT_TRUE(joystick->_work);
    EXPECT_EQ(joystick->GetValue(), (Vector2{0, 0}));
    EXPECT_FALSE(movement->_moveProcess);
    EXPECT_LT((Position() - start).magnitude(), 1e-4f);
    EXPECT_EQ(view->transform()->localPosition(), rest);
    EXPECT_TRUE(sounds.empty());
    // Pushed out of the dead zone the same finger walks the player forward.
    for (int i = 0; i < 30; ++i) {
        Input::FeedTouch(0, {200, 360}, true);
        Step();
    }
    EXPECT_TRUE(movement->_moveProcess);
    // 30 frames of 0.02 s at 4 m/s are at most 2.4 m, so 1.5 leaves room for a slower start.
    EXPECT_GT(Position().z - start.z, 1.5f);
    EXPECT_EQ(sounds.size(), 1u);
}

TEST_F(Movement, TheRotationLockIgnoresTheMouseWhileTheMovementLockAloneStillLetsThePlayerLook) {
    StartPlayer();
    struct Case {
        const char* what;
        bool lockMovement, lockRotation;
        bool turns, walks;
    };
    const Case cases[] = {
        {"both locks", true, true, false, false},
        {"the rotation lock", false, true, false, true},
        {"the movement lock", true, false, true, false},
        {"no lock", false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Yaw is measured from 0 below, so each case needs the heading reset as well as the place.
        player->TeleportTo({0, 0, 0}, {0, 0, 0});
        Step();
        movement->lockMovement = c.lockMovement;
        movement->lockRotation = c.lockRotation;
        Vector3 start = Position();
        // Walking is held through the same 40 frames as the mouse, so one run answers both
        // questions.
        Input::SetAxisOverride("Vertical", 1);
        HoldAxis("Mouse X", 2, 40);
        Input::SetAxisOverride("Vertical", NAN);
        // The remainder folds the yaw into -180 to 180: 359.9995 becomes -0.0005, a tiny turn and
        // not a nearly full one.
        float turned = std::fabs(std::remainder(Yaw(), 360.0f));
        if (c.turns)
            EXPECT_GT(turned, 5);
        else
            EXPECT_LT(turned, 1e-3f);
        EXPECT_EQ((Position() - start).magnitude() > 0.5f, c.walks);
    }
}

TEST_F(Movement, MouseLookTurnsAsFarAtEveryFrameRate) {
    StartPlayer();
    // The same mouse movement: 60 frames of 10 units at 60 fps, or 30 of 20 at 30 fps.
    HoldAxis("Mouse X", 10, 60, 1.0f / 60);
    float at60 = movement->bodyHorizontalAngle;
    // The teleport also sets the movement's angle back to 0, so the first result has to be read
    // before it.
    player->TeleportTo({0, 0, 0}, {0, 0, 0});
    HoldAxis("Mouse X", 20, 30, 1.0f / 30);
    float at30 = movement->bodyHorizontalAngle;
    // At 60 fps it is the per-frame formula: axis x sensitivity 8 x 5 x frame time.
    EXPECT_NEAR(at60, 60 * 10 * 8 * 5 / 60.0f, 1e-2f);
    EXPECT_NEAR(at30, at60, 1e-2f);
}

TEST_F(Movement, WithTheMobileControllerADragOf100PixelsAtSensitivity8TurnsTheYawBy16Degrees) {
    BuildTouchControls();
    StartPlayer();
    SetController(Common::ControllerType::Mobile);
    // The 16 degrees, 0.16 a pixel, hold for this sensitivity only, so another default stops the
    // test here.
    ASSERT_FLOAT_EQ(movement->horizontalSens, 8);
    DragLookArea({500, 300}, {100, 0}, 5);
    EXPECT_NEAR(movement->bodyHorizontalAngle, 16, 1e-3f);
    // The target angle is complete when the drag ends; the body gets 40 more frames to reach it.
    Step(40);
    EXPECT_NEAR(Yaw(), 16, 0.1f);
    EXPECT_NEAR(movement->cameraVerticalAngle, 0, 1e-4f);
    // The keyboard controller ignores the look area.
    SetController(Common::ControllerType::Keyboard);
    // The handler is called directly, because a real finger on the area would switch the
    // controller back to mobile.
    movement->MobileRotation({100, 0});
    EXPECT_NEAR(movement->bodyHorizontalAngle, 16, 1e-3f);
}

TEST_F(Movement, AFingerOnTheTouchControlsMakesThemTheControllerAndTheKeyboardTakesOverAgain) {
    BuildTouchControls();
    StartPlayer();
    EXPECT_EQ(common->controllerType, Common::ControllerType::Keyboard);
    // The finger does not move: landing on the area is enough to change the controller.
    Input::FeedTouch(0, {600, 300}, true);
    Step();
    Input::FeedTouch(0, {600, 300}, false);
    Step();
    EXPECT_EQ(common->controllerType, Common::ControllerType::Mobile);
    HoldAxis("Horizontal", 1, 2);
    EXPECT_EQ(common->controllerType, Common::ControllerType::Keyboard);
}

TEST_F(Movement, TeleportLevelsTheViewAndFacesTheGivenYawWithNoDriftBack) {
    StartPlayer();
    HoldAxis("Mouse X", 20, 30);
    HoldAxis("Mouse Y", -20, 30);
    // The view must really look down first, or the levelling below would prove nothing.
    ASSERT_GT(movement->cameraVerticalAngle, 10);
    // Of the given rotation only the yaw of 135 is kept; the pitch of 20 is dropped.
    player->TeleportTo({3, 0, -2}, {20, 135, 0});
    // No frame has passed yet, so the teleport itself has to turn the body and the rig.
    EXPECT_NEAR(Yaw(), 135, 1e-3f);
    EXPECT_EQ(RigPitch(), 0);
    // An old target angle left in the movement would pull the view back during these frames.
    Step(60);
    EXPECT_NEAR(Position().x, 3, 0.05f);
    EXPECT_NEAR(Position().z, -2, 0.05f);
    EXPECT_NEAR(Yaw(), 135, 0.05f);
    EXPECT_NEAR(RigPitch(), 0, 1e-3f);
    EXPECT_NEAR(movement->bodyHorizontalAngle, 135, 1e-3f);
    // The hands turn to the new view too.
    EXPECT_NEAR(hands->transform()->eulerAngles().y, 135, 0.5f);
}

TEST_F(Movement, StopMovementClearsTheJoystickAndTheStep) {
    BuildTouchControls();
    StartPlayer();
    SetController(Common::ControllerType::Mobile);
    Input::FeedTouch(0, {200, 300}, true);
    Step();
    Input::FeedTouch(0, {200, 360}, true);
    Step(3);
    ASSERT_TRUE(movement->_moveProcess);
    // The finger is still down and no frame follows, so the call alone has to clear the joystick
    // and the flag.
    movement->StopMovement();
    EXPECT_FALSE(movement->_moveProcess);
    EXPECT_FALSE(joystick->_work);
    EXPECT_EQ(joystick->GetValue(), (Vector2{0, 0}));
}

}  // namespace
