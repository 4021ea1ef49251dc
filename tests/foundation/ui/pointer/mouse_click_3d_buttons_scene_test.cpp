/*
 * Plays mouse clicks into a small 3D scene and checks which action lists MouseClick3DButtons runs
 * for them. The fixture sets up a tagged main camera and a box five units ahead of it, and the
 * box's lists each append their own word to calls, so one vector shows both what ran and in what
 * order. The tests vary the box, the pointer-over-UI answer and the time scale, click with
 * ClickCentre and compare calls with the expected words.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/render/components.h"
#include "foundation/ui/pointer/mouse_click_3d_buttons.h"
#include "tests/support/engine_fixture.h"

using namespace engine;
using namespace ProjectHalcyra;

namespace {

class Clicks3D : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Input::Reset();
        savedOverUI = MouseClick3DButtons::pointerOverUI;
        // The hook is static, and this lambda captures the fixture. TearDown has to put the saved
        // one back, or later tests would call into a destroyed object.
        MouseClick3DButtons::pointerOverUI = [this] { return overUI; };
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>();
        target = MakeBox("Lever", {0, 0, 5}, 5);
        buttons = target->AddComponent<MouseClick3DButtons>();
        Attach(buttons->LeftClick, "left");
        Attach(buttons->RightClick, "right");
        Attach(buttons->MiddleClick, "middle");
        Attach(buttons->DoubleLeftClick, "double");
    }
    void TearDown() override {
        MouseClick3DButtons::pointerOverUI = savedOverUI;
        Time::SetTimeScale(1);
        Input::Reset();
        EngineTest::TearDown();
    }
    static GameObject* MakeBox(const char* name, Vector3 at, int layer) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(at);
        go->SetLayer(layer);
        go->AddComponent<BoxCollider>();
        return go;
    }
    void Attach(ActionList& list, std::string what) {
        list.AddListener(std::function<void()>([this, what] { calls.push_back(what); }));
    }
    // One frame with the button going down at the centre of the screen, one with it going up.
    void ClickCentre(int button = 0) {
        Input::FeedMousePosition({640, 360});
        Input::FeedMouseButton(button, true);
        Step();
        Input::FeedMouseButton(button, false);
        Step();
    }

    std::function<bool()> savedOverUI;
    bool overUI = false;
    GameObject* target = nullptr;
    MouseClick3DButtons* buttons = nullptr;
    std::vector<std::string> calls;
};

}  // namespace

TEST_F(Clicks3D, ButtonsRunTheirListsAndTwoQuickLeftClicksADoubleClick) {
    ClickCentre(0);
    ClickCentre(1);
    ClickCentre(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"left", "right", "middle"}));
    ClickCentre(0);  // 0.12 s after the first left click
    // A double click still runs the plain left list first, so only the last entry is compared
    // here; the full order is checked below.
    EXPECT_EQ(calls.back(), "double");
    calls.clear();
    // 25 idle frames of 0.02 s, half a second, keep the next pair apart from the clicks above.
    Step(25);
    ClickCentre(0);
    ClickCentre(0);
    EXPECT_EQ(calls, (std::vector<std::string>{"left", "left", "double"}));
}

TEST_F(Clicks3D, TheRayMustHitThisObjectFirstOnTheClickLayerWithinTenUnits) {
    struct Case {
        const char* name;
        Vector3 at;
        int layer;
        bool blocker;  // another collider on the click layer in front of it
        int clicks;
    } cases[] = {
        {"in reach", {0, 0, 5}, 5, false, 1},
        {"beyond ten units", {0, 0, 12}, 5, false, 0},
        {"another layer", {0, 0, 5}, 0, false, 0},
        {"behind another", {0, 0, 5}, 5, true, 0},
        {"off the ray", {3, 0, 5}, 5, false, 0},
    };
    for (const Case& c : cases) {
        calls.clear();
        target->transform()->SetPosition(c.at);
        target->SetLayer(c.layer);
        GameObject* blocker = c.blocker ? MakeBox("Wall", {0, 0, 3}, 5) : nullptr;
        ClickCentre(0);
        // Only the first row hits, so no second left click can become a double click and add an
        // extra entry.
        EXPECT_EQ(calls.size(), static_cast<size_t>(c.clicks)) << c.name;
        if (blocker) DestroyImmediate(blocker);
    }
}

TEST_F(Clicks3D, NothingRunsOverTheUIOrWhilePausedUnlessAllowed) {
    struct Case {
        bool overUI, paused, throughUI, workWhenPaused;
        bool runs;
    } cases[] = {
        {false, false, false, false, true}, {true, false, false, false, false}, {true, false, true, false, true},
        {false, true, false, false, false}, {false, true, false, true, true},   {true, true, true, true, true},
    };
    for (const Case& c : cases) {
        calls.clear();
        buttons->ResetLeftClicks();
        overUI = c.overUI;
        Time::SetTimeScale(c.paused ? 0 : 1);
        buttons->clickThrough2dUI = c.throughUI;
        // The field is the negative of the table's column: workWhenPaused true stores false, which
        // lets clicks run at time scale 0.
        buttons->notWorkIfTimeScaleIsZero = !c.workWhenPaused;
        // The right button has no double-click list, so a row that runs adds exactly one entry
        // however quickly the rows follow each other.
        ClickCentre(1);
        EXPECT_EQ(calls.size(), c.runs ? 1u : 0u) << c.overUI << c.paused << c.throughUI << c.workWhenPaused;
    }
    buttons->interactable = false;
    overUI = false;
    ClickCentre(0);
    // The one entry is left from the last row; the left click must add nothing, although that
    // row's settings still let clicks through.
    EXPECT_EQ(calls.size(), 1u);
}
