/*
 * Checks three parts of the player's view, each built alone in code without a player: the camera
 * rig's head bob, the flashlight with its flicker and sway, and the component that draws the hands
 * back from a wall. The rig and the flashlight are assembled on an inactive object and switched on
 * at the end of SetUp, so that they wake with their pose and references in place. The tests then
 * advance frames of 0.02 seconds and read the result from transforms, the light's colour and the
 * components' own fields.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/render/components.h"
#include "game/player/game_camera.h"
#include "game/player/hands_closer_fixer.h"
#include "game/player/player_flashlight.h"
#include "tests/support/engine_fixture.h"

using namespace ProjectHalcyra::YuvoPlayer;
using engine::GameObject;
using engine::Vector3;

namespace {

class HeadBob : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameObject* go = GameObject::Create("GameCamera");
        go->SetActive(false);
        view = GameObject::Create("Main Camera", go->transform());
        // Must be set before the rig wakes, as this is the position the view has to come back to.
        view->transform()->SetLocalPosition(rest);
        rig = go->AddComponent<GameCamera>();
        go->SetActive(true);
    }
    Vector3 ViewPos() const { return view->transform()->localPosition(); }
    void Walk(int frames) {
        for (int i = 0; i < frames; ++i) {
            // The bob is asked for anew in each frame. A frame stepped without this call is one in
            // which the player stands still.
            rig->PlayHeadBobMotion();
            Step();
        }
    }
    // Not zero, so a rig that settled the view at its parent's origin would fail.
    const Vector3 rest{0, 0.02f, 0.01f};
    GameCamera* rig = nullptr;
    GameObject* view = nullptr;
};

TEST_F(HeadBob, WalkingBobsTheViewAndStandingStillSettlesItExactlyAtRest) {
    EXPECT_EQ(GameCamera::Instance(), rig);
    float maxOffset = 0;
    for (int i = 0; i < 100; ++i) {
        Walk(1);
        maxOffset = std::max(maxOffset, (ViewPos() - rest).magnitude());
    }
    EXPECT_GT(maxOffset, 0.01f);
    EXPECT_LT(maxOffset, 0.5f);  // the pull back balances the bob
    Step(100);                   // two seconds standing
    // Compared exactly and not within a tolerance: the easing has to end on the rest position
    // itself, not creep towards it. The ten further frames show that it stays there.
    EXPECT_EQ(ViewPos().x, rest.x);
    EXPECT_EQ(ViewPos().y, rest.y);
    EXPECT_EQ(ViewPos().z, rest.z);
    Step(10);
    EXPECT_EQ(ViewPos().y, rest.y);
}

TEST_F(HeadBob, SwitchedOffNeitherBobsNorEases) {
    // Seven frames leave the view away from rest, which the ASSERT makes sure of; otherwise the
    // comparison at the end would prove nothing.
    Walk(7);
    Vector3 moved = ViewPos();
    ASSERT_GT((moved - rest).magnitude(), 1e-4f);
    rig->headBobEnabled = false;
    // Walking tries the bob and the plain frames after it try the easing back; neither may move
    // the view.
    Walk(20);
    Step(50);
    EXPECT_EQ(ViewPos(), moved);
}

class Flashlight : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameObject* go = GameObject::Create("Flashlight");
        go->SetActive(false);
        // The sway moves around these angles, so the limits in the sway test belong to them and
        // change with them.
        go->transform()->SetLocalEulerAngles({6, -3, 0});
        light = go->AddComponent<engine::Light>();
        flashlight = go->AddComponent<PlayerFlashlight>();
        flashlight->sourceLight = light;
        go->SetActive(true);
    }
    engine::Light* light = nullptr;
    PlayerFlashlight* flashlight = nullptr;
};

TEST_F(Flashlight, SwitchingOffDuringAFlickerRestoresWhiteAndTheCountdownGoesOnWhereItStopped) {
    flashlight->timeToFlick = 0.1f;
    // The wait of 0.1 seconds lasts about five frames, so ten frames end inside the flicker.
    Step(10);  // the flicker starts and dims
    ASSERT_TRUE(flashlight->_flickProcess);
    EXPECT_LT(light->color.r, 1);
    // The wait for the next flicker is set as this one starts, so it is already long here.
    float next = flashlight->timeToFlick;
    EXPECT_GE(next, 149);
    EXPECT_LT(next, 240);
    flashlight->SetActive(false);
    EXPECT_FALSE(light->enabled());
    EXPECT_FALSE(flashlight->enabled());
    EXPECT_EQ(light->color, engine::Color::white());
    EXPECT_FALSE(flashlight->_flickProcess);
    Step(100);  // lit time stands still while off
    flashlight->SetActive(true);
    EXPECT_TRUE(light->enabled());
    // The 100 frames while off are two seconds; had they counted, the value would be lower by 2.
    EXPECT_FLOAT_EQ(flashlight->timeToFlick, next);
    Step(50);
    // Fifty lit frames take one second off the countdown.
    EXPECT_NEAR(flashlight->timeToFlick, next - 1, 1e-3f);
    EXPECT_EQ(light->color, engine::Color::white());
}

TEST_F(Flashlight, AFlickerDimsToAGreyAndComesBackToWhiteWithinASecond) {
    flashlight->StartFlickProcess();
    float darkest = 1;
    int frames = 0;
    // The limit of 100 frames ends the loop even if the flicker does not. The check below asks for
    // fewer than 50, which is one second.
    while (flashlight->_flickProcess && frames < 100) {
        Step();
        ++frames;
        darkest = std::min(darkest, light->color.r);
    }
    EXPECT_FALSE(flashlight->_flickProcess);
    EXPECT_LT(frames, 50);
    EXPECT_GE(darkest, 0.5f - 1e-4f);
    EXPECT_LE(darkest, 0.7f + 1e-4f);
    EXPECT_EQ(light->color, engine::Color::white());
}

TEST_F(Flashlight, TheSwayStaysCloseToItsRestAngles) {
    for (int i = 0; i < 500; ++i) {
        Step();
        Vector3 e = flashlight->transform()->localEulerAngles();
        // Angles are brought from 0 to 360 into -180 to 180 first, so that a rest angle of -3 read
        // as 357 becomes -3 again and can be held against the limits.
        float x = e.x > 180 ? e.x - 360 : e.x;
        float y = e.y > 180 ? e.y - 360 : e.y;
        ASSERT_GE(x, 5.2f);
        ASSERT_LE(x, 9.1f);
        ASSERT_GE(y, -3.7f);
        ASSERT_LE(y, 0.3f);
    }
}

class HandsDistance : public testsupport::EngineTest {};

TEST_F(HandsDistance, AWallInTheCastSpherePullsTheHandsBackByHowMuchItBlocks) {
    GameObject* holder = GameObject::Create("Hands");
    GameObject* model = GameObject::Create("HandsModel", holder->transform());
    auto* fixer = holder->AddComponent<HandsCloserFixer>();
    fixer->handsTransform = model;
    struct Case {
        const char* what;
        float wallFace;  // distance of the wall's face ahead, or 0 for none
        // The hands' local z is the distance the sphere travels less 0.5: 0.2 - 0.5 = -0.3. A face
        // at 1.2 would be touched only after 0.7, which is past 0.5, so the hands stay at 0.
        float expectedZ;
    };
    // The sphere (radius 0.5) touches a face at 0.7 after travelling 0.2.
    const Case cases[] = {{"a wall touched at 0.2", 0.7f, -0.3f}, {"no wall", 0, 0}, {"a wall out of reach", 1.2f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* wall = nullptr;
        if (c.wallFace > 0) {
            wall = GameObject::Create("Wall");
            wall->SetStatic(true);
            wall->SetLayer(14);
            // The box is 0.1 thick and placed by its centre, so half of that is added to put the
            // near face at wallFace.
            wall->transform()->SetPosition({0, 0, c.wallFace + 0.05f});
            wall->AddComponent<engine::BoxCollider>()->size = {4, 4, 0.1f};
        }
        Step();
        EXPECT_NEAR(model->transform()->localPosition().z, c.expectedZ, 1e-3f);
        // Removed at once, so that the next case does not meet this wall.
        if (wall) engine::DestroyImmediate(wall);
    }
}

}  // namespace
