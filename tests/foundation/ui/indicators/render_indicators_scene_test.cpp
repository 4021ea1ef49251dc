// The indicators that work on the renderer's components: flickering sprites,
// the colour ping-pong on projectors, materials and sprites, and billboards.

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/components.h"
#include "foundation/ui/indicators/billboards.h"
#include "foundation/ui/indicators/ping_pong_color.h"
#include "foundation/ui/indicators/sprite_renderer_flicker.h"
#include "tests/support/engine_fixture.h"

using namespace engine;
using namespace ProjectHalcyra;

namespace {

// Steps scenes holding renderer components and compares their colours and directions; the time
// scale is reset after each test because the flicker test freezes it.
class RenderIndicators : public testsupport::EngineTest {
protected:
    void TearDown() override {
        Time::SetTimeScale(1);
        EngineTest::TearDown();
    }
    // Takes the bounds of each channel in either order and allows 1e-5 of rounding at both ends.
    static bool Between(Color c, Color lo, Color hi) {
        auto in = [](float v, float a, float b) { return v >= std::min(a, b) - 1e-5f && v <= std::max(a, b) + 1e-5f; };
        return in(c.r, lo.r, hi.r) && in(c.g, lo.g, hi.g) && in(c.b, lo.b, hi.b) && in(c.a, lo.a, hi.a);
    }
    // Forward of a transform, and the direction from it to a point.
    static float AngleTo(Transform* t, Vector3 point) {
        return Vector3::Angle(t->forward(), point - t->position());
    }
};

}  // namespace

TEST_F(RenderIndicators, FlickerAlternatesOffAndARandomLitColourInRealTime) {
    GameObject* go = GameObject::Create("Neon");
    auto* sprite = go->AddComponent<SpriteRenderer>();
    sprite->color = Color::white();
    auto* flicker = go->AddComponent<SpriteRendererFlicker>();
    flicker->spriteRenderer = sprite;
    flicker->minColor = {0.2f, 0.2f, 0.2f, 1};
    flicker->maxColor = {0.9f, 0.8f, 0.7f, 1};
    // Its channels lie outside the range from minColor to maxColor, so an exact match tells an off
    // frame from a lit one.
    flicker->disabledColor = {0, 0, 0, 0.1f};
    // Game time stands still from here on, so the changes below can only be driven by real time.
    Time::SetTimeScale(0);
    std::vector<bool> off;
    // Ends up with the colour of the eleventh frame, which the flicker picked at the eighth; the
    // white of the first three frames has been overwritten by then.
    Color lastLit;
    for (int frame = 0; frame < 12; ++frame) {
        Step(1, 0.02f);
        off.push_back(sprite->color == flicker->disabledColor);
        if (!off.back()) lastLit = sprite->color;
    }
    // 0.05 s counted down over three frames, then a change on the next: every fourth frame.
    EXPECT_EQ(off, (std::vector<bool>{false, false, false, true, true, true, true, false, false, false, false, true}));
    EXPECT_TRUE(Between(lastLit, flicker->minColor, flicker->maxColor));
    EXPECT_FALSE(lastLit == Color::white());
}

TEST_F(RenderIndicators, PingPongColoursProjectorsMaterialsAndSprites) {
    // Adds the target before the ping-pong component and activates the object last, so the
    // component finds both its target and its settings when it is enabled.
    auto make = [](const char* name, PingPongColor::ObjectType type, auto addTarget) {
        GameObject* go = GameObject::Create(name);
        go->SetActive(false);
        addTarget(go);
        auto* p = go->AddComponent<PingPongColor>();
        p->objectType = type;
        p->startColor = Color::black();
        p->targetColor = Color::white();
        go->SetActive(true);
        return go;
    };
    auto projectorMaterial = std::make_shared<Material>();
    // Handed to the mesh renderer as its shared material and kept here, so the test can tell
    // whether the colouring reached it.
    auto shared = std::make_shared<Material>();
    GameObject* proj = make("Fade", PingPongColor::ObjectType::Projector,
                            [&](GameObject* g) { g->AddComponent<Projector>()->material = projectorMaterial; });
    GameObject* mesh = make("Lamp", PingPongColor::ObjectType::Shader,
                            [&](GameObject* g) { g->AddComponent<MeshRenderer>()->SetSharedMaterial(shared); });
    GameObject* spr = make("Mark", PingPongColor::ObjectType::SpriteRenderer,
                           [&](GameObject* g) { g->AddComponent<SpriteRenderer>(); });
    Step(10, 0.05f);  // 0.5 s at 1.5: three quarters of the way
    EXPECT_NEAR(projectorMaterial->color().r, 0.75f, 1e-4f);
    EXPECT_NEAR(mesh->GetComponent<MeshRenderer>()->material()->color().g, 0.75f, 1e-4f);
    EXPECT_EQ(shared->color(), Color::white());  // the renderer's own copy is coloured, not the shared one
    EXPECT_NEAR(spr->GetComponent<SpriteRenderer>()->color.b, 0.75f, 1e-4f);
    EXPECT_TRUE(proj->activeSelf());
}

TEST_F(RenderIndicators, OneShotBillboardTakesTheCameraFirstAndTurnsWhenSwitchedOnAgain) {
    GameObject* cam = GameObject::Create("Main Camera");
    // camTr is left unset below, so the billboard has to find this camera by itself.
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>();
    cam->transform()->SetPosition({0, 2, -5});
    cam->transform()->SetEulerAngles({0, 0, 0});
    GameObject* label = GameObject::Create("DoorLabel");
    label->SetActive(false);
    label->transform()->SetPosition({4, 1, 5});
    // A yaw of 90 degrees points the label along +x, well away from the camera, so a turn is easy
    // to detect.
    label->transform()->SetEulerAngles({0, 90, 0});
    auto* board = label->AddComponent<PlayerCameraFacingBillboard>();
    board->oneShot = true;
    board->slowUpdate = false;
    board->limitOnY = true;
    // The first activation only obtains the camera. The label turns on the next activation, when
    // camTr is already set.
    label->SetActive(true);
    Step(5);
    EXPECT_EQ(board->camTr.get(), cam->transform());
    EXPECT_NEAR(label->transform()->eulerAngles().y, 90, 0.01f);  // not turned yet

    label->SetActive(false);
    label->SetActive(true);
    // Turned about the vertical axis only, toward the camera at the label's height.
    EXPECT_NEAR(AngleTo(label->transform(), {0, 1, -5}), 0, 0.05f);
    EXPECT_NEAR(label->transform()->forward().y, 0, 1e-4f);
    // The camera now lies along +x, about 112 degrees from where the label faces, so any
    // correction would show clearly.
    cam->transform()->SetPosition({10, 2, 5});
    Step(5);
    EXPECT_GT(AngleTo(label->transform(), {10, 1, 5}), 1);  // one shot: no correction
}

TEST_F(RenderIndicators, BillboardsFaceTheCameraEachFrameOrEveryTenthOfASecond) {
    GameObject* cam = GameObject::Create("Eye");
    cam->transform()->SetPosition({0, 5, -5});
    cam->transform()->SetEulerAngles({30, 20, 0});
    auto makeBoard = [&](const char* name, bool slow) {
        GameObject* go = GameObject::Create(name);
        go->SetActive(false);
        auto* b = go->AddComponent<PlayerCameraFacingBillboard>();
        // Assigned while the object is inactive, so the board already has its camera at the first
        // activation and turns at once; no tag is needed.
        b->camTr = cam->transform();
        b->slowUpdate = slow;
        go->SetActive(true);
        return b;
    };
    PlayerCameraFacingBillboard* everyFrame = makeBoard("Fast", false);
    PlayerCameraFacingBillboard* slow = makeBoard("Slow", true);
    // Switched on with a camera: facing the way the camera looks back.
    EXPECT_NEAR(Vector3::Angle(slow->transform()->forward(), cam->transform()->rotation() * Vector3::back()), 0, 0.05f);
    EXPECT_NEAR(Vector3::Angle(slow->transform()->up(), cam->transform()->up()), 0, 0.05f);

    cam->transform()->SetPosition({6, 1, 0});
    // One frame of 0.02 s is enough for the fast board but falls short of the slow board's tenth
    // of a second.
    Step();
    EXPECT_NEAR(AngleTo(everyFrame->transform(), {6, 1, 0}), 0, 0.05f);
    EXPECT_GT(AngleTo(slow->transform(), {6, 1, 0}), 1);
    Step(5);  // 0.12 s
    EXPECT_NEAR(AngleTo(slow->transform(), {6, 1, 0}), 0, 0.05f);

    // Switched off, the slow one stops correcting.
    slow->SetEnabled(false);
    cam->transform()->SetPosition({-6, 1, 0});
    // Ten frames last 0.2 s, two full intervals of the slow board, so it would have turned if it
    // were still running.
    Step(10);
    EXPECT_GT(AngleTo(slow->transform(), {-6, 1, 0}), 1);
    EXPECT_NEAR(AngleTo(everyFrame->transform(), {-6, 1, 0}), 0, 0.05f);
}
