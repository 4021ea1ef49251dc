/*
 * Exercises helpers that fill dropdowns, clear and walk object trees, roll chances and evaluate
 * curves, then the screen orientation and its hooks into the language switcher. Tests that touch
 * scene objects run on a fixture with a canvas and frame stepping, while the maths test needs
 * neither and is a plain TEST. Destruction is checked in two stages: the tree right after the
 * call, and handles to the objects after a Step. The last test changes static hooks and the window
 * size, so it puts both back at its end.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/render_settings.h"
#include "foundation/ui/common/screen_orientation.h"
#include "foundation/ui/common/vrax_common.h"
#include "tests/foundation/ui/ui_fixture.h"

using namespace libtest;
using VRAX::VRAXCommon;

class Common : public UITest {
protected:
    // The shared listener is attached here, so changes counts events only for dropdowns made
    // through this method.
    Dropdown* MakeDropdown() {
        auto* d = UIFactory::CreateDropdown(canvas->transform(), "Quality", {"Low", "Medium", "High"});
        changes.Attach(d->onValueChanged);
        return d;
    }
    // Parent A with children B (with child C) and D.
    GameObject* MakeTree() {
        GameObject* a = GameObject::Create("A");
        GameObject* b = GameObject::Create("B", a->transform());
        GameObject::Create("C", b->transform());
        GameObject::Create("D", a->transform());
        return a;
    }
    // Order is kept, so comparing the names also checks the order of traversal.
    static std::vector<std::string> Names(const std::vector<GameObject*>& list) {
        std::vector<std::string> out;
        for (GameObject* g : list) out.push_back(g->name());
        return out;
    }
    Listener changes;
};

TEST_F(Common, DropdownOptionsAreReplacedAndSelectedByText) {
    Dropdown* d = MakeDropdown();
    // "30" appears twice, at 1 and 3, so that a search by text has to choose. The three options
    // from MakeDropdown must be gone, leaving four and not seven.
    VRAXCommon::SetUiDropdownOptions(d, {"Off", "30", "60", "30"});
    ASSERT_EQ(d->options().size(), 4u);
    EXPECT_EQ(d->options()[3].text, "30");

    // The rows run in order on one dropdown, each starting from the value the last one left: 2, 1,
    // 0, 2, 0. From the second row on, each one moves the value, so reordering them may change the
    // event counts.
    struct Case {
        const char* text;
        bool withoutNotify;
        bool found;
        int value;
        int events;  // change events raised
    } cases[] = {
        {"60", true, true, 2, 0},
        {"30", false, true, 1, 1},   // the first option with the text
        {"off", true, false, 0, 1},  // exact text only; no match: option 0 with the event, notify or not
        {"60", false, true, 2, 1},
        {"", false, false, 0, 1},
    };
    for (const Case& c : cases) {
        // The listener adds up calls, so it is cleared to count each row alone.
        changes.calls = 0;
        EXPECT_EQ(VRAXCommon::SetUiDropdownValue(d, c.text, c.withoutNotify), c.found) << c.text;
        EXPECT_EQ(d->value(), c.value) << c.text;
        EXPECT_EQ(changes.calls, c.events) << c.text;
    }
}

TEST_F(Common, DestroyingChildrenFromAnIndexLeavesTheFirstOnes) {
    for (bool immediate : {false, true}) {
        GameObject* parent = GameObject::Create("Parent");
        // A Ref turns false once its object is destroyed, which a raw pointer cannot show.
        std::vector<Ref<GameObject>> kids;
        for (int i = 0; i < 4; ++i) kids.emplace_back(GameObject::Create("Kid" + std::to_string(i), parent->transform()));
        VRAXCommon::DestroyChildsInParent(parent->transform(), 1, immediate);
        EXPECT_EQ(parent->transform()->childCount(), 1);  // detached at once either way
        EXPECT_EQ(parent->transform()->GetChild(0)->gameObject(), kids[0].get());
        // Without the immediate flag the objects may live on until the frame ends, so the handles
        // are read only after a step.
        Step();
        EXPECT_TRUE(kids[0]);
        EXPECT_FALSE(kids[1] || kids[2] || kids[3]);
        // A negative start counts as the first child: -5 removes Kid0 as well.
        VRAXCommon::DestroyChildsInParent(parent->transform(), -5, true);
        EXPECT_EQ(parent->transform()->childCount(), 0);
    }
}

TEST_F(Common, DestroyingAListEmptiesItInEitherMode) {
    for (bool immediate : {false, true}) {
        GameObject* parent = GameObject::Create("Parent");
        std::vector<GameObject*> list;
        std::vector<Ref<GameObject>> refs;
        for (int i = 0; i < 3; ++i) {
            list.push_back(GameObject::Create("Item", parent->transform()));
            // Handles are taken now because the call below empties the list, leaving no other way
            // to ask whether the items died.
            refs.emplace_back(list.back());
        }
        list.push_back(nullptr);  // a hole is skipped
        EXPECT_TRUE(VRAXCommon::DestroyGameObjectsFromList(list, immediate));
        EXPECT_TRUE(list.empty());
        EXPECT_EQ(parent->transform()->childCount(), 0);
        Step();
        for (auto& r : refs) EXPECT_FALSE(r) << immediate;
    }
    // The same helper also accepts a list of handles.
    std::vector<Ref<GameObject>> handles{GameObject::Create("X"), GameObject::Create("Y")};
    VRAXCommon::DestroyGameObjectsFromList(handles, false);
    EXPECT_TRUE(handles.empty());
}

TEST_F(Common, HierarchyIsCollectedDepthFirstWithoutTheTarget) {
    GameObject* a = MakeTree();
    EXPECT_EQ(Names(VRAXCommon::GetAllGameObjectsListOnTargetObject(a->transform())),
              (std::vector<std::string>{"B", "C", "D"}));
    // The walk appends to the list it is given: A is already there, B is the target and is left
    // out, and its child C is added.
    std::vector<GameObject*> list{a};
    EXPECT_EQ(Names(VRAXCommon::TraverseParentToFindGameObject(a->transform()->GetChild(0), list)),
              (std::vector<std::string>{"A", "C"}));

    // Counting starts at index 1, so B stays active and D is switched off.
    VRAXCommon::DisableChildsInParent(a->transform(), 1);
    EXPECT_TRUE(a->transform()->GetChild(0)->gameObject()->activeSelf());
    EXPECT_FALSE(a->transform()->GetChild(1)->gameObject()->activeSelf());
}

TEST_F(Common, TheEditorSceneIsKnownByName) {
    // The answer must follow the active scene: the same call changes as soon as one with this name
    // is made active.
    EXPECT_FALSE(VRAXCommon::IsTavrelScene());
    SceneManager::SetActiveScene(SceneManager::CreateScene("Tavrel"));
    EXPECT_TRUE(VRAXCommon::IsTavrelScene());
}

TEST(CommonMath, RollsPercentagesCirclesAndCurves) {
    // 100 must never miss and a chance below 0 must never hit. RandomValue may return either end
    // of its range, 0 and 1 included.
    for (int i = 0; i < 2000; ++i) {
        EXPECT_TRUE(VRAXCommon::IsSuccesfull(100));
        EXPECT_FALSE(VRAXCommon::IsSuccesfull(-0.01f));
        const float r = VRAXCommon::RandomValue();
        EXPECT_TRUE(r >= 0 && r <= 1);
    }
    // With 4000 rolls at 25 percent the share of hits has a standard deviation of about 0.007, so
    // the tolerance of 0.04 is nearly six of them and a chance failure is very unlikely.
    int hits = 0;
    for (int i = 0; i < 4000; ++i) hits += VRAXCommon::IsSuccesfull(25);
    EXPECT_NEAR(hits / 4000.0, 0.25, 0.04);

    EXPECT_FLOAT_EQ(VRAXCommon::GetValueFromPercent(25, 80), 20);
    // GetPercent gives a fraction, 30/120 = 0.25, and GetPercent100 the same times 100. A whole of
    // 0 gives 0 instead of dividing by it.
    EXPECT_FLOAT_EQ(VRAXCommon::GetPercent(30, 120), 0.25f);
    EXPECT_FLOAT_EQ(VRAXCommon::GetPercent100(30, 120), 25);
    EXPECT_FLOAT_EQ(VRAXCommon::GetPercent(30, 0), 0);
    EXPECT_FLOAT_EQ(VRAXCommon::GetPercent100(30, 0), 0);

    for (int i = 0; i < 50; ++i) {
        // The circle lies flat at the height of its centre. That centre has x and z of 0, so hypot
        // of the point is its distance, 3.
        Vector3 p = VRAXCommon::GetRadiusPosition({0, 2, 0}, 3);
        EXPECT_FLOAT_EQ(p.y, 2);
        EXPECT_NEAR(std::hypot(p.x, p.z), 3, 1e-5f);
    }

    // At t = 0.5 the weights are 1/8, 3/8, 3/8 and 1/8, so x is (9 + 3)/8 = 1.5 and y is (9 + 9)/8
    // = 2.25. A t outside 0 to 1 is clamped: 1.5 gives the end point with slope 3 * (p3 - p2) =
    // (0, -9, 0), and -2 gives the start.
    const Vector3 p0{0, 0, 0}, p1{0, 3, 0}, p2{3, 3, 0}, p3{3, 0, 0};
    struct Case {
        float t;
        Vector3 point, derivative;
    } cases[] = {
        {1.5f, p3, {0, -9, 0}}, {1, p3, {0, -9, 0}}, {-2, p0, {0, 9, 0}}, {0.5f, {1.5f, 2.25f, 0}, {4.5f, 0, 0}},
    };
    for (const Case& c : cases) {
        Vector3 p = VRAXCommon::GetBezierPoint(p0, p1, p2, p3, c.t);
        Vector3 d = VRAXCommon::GetBezierFirstDerivative(p0, p1, p2, p3, c.t);
        EXPECT_NEAR(Vector3::Distance(p, c.point), 0, 1e-5f) << c.t;
        EXPECT_NEAR(Vector3::Distance(d, c.derivative), 0, 1e-4f) << c.t;
    }
    EXPECT_EQ(VRAXCommon::ColorOrange, (Color{1, 0.7f, 0, 1}));
    EXPECT_EQ(VRAXCommon::ColorGreenLight, (Color{0.5f, 1, 0.5f, 1}));
}

TEST_F(Common, OrientationComesFromTheWindowsShapeAndReachesTheLanguageSwitcher) {
    using O = VRAX::ScreenOrientation;
    // Only the proportions count: wider is LandscapeLeft, taller is Portrait, and equal sides, 0 x
    // 0 included, are Unknown.
    struct Case {
        int w, h;
        O o;
    } cases[] = {{1280, 720, O::LandscapeLeft}, {720, 1280, O::Portrait}, {600, 600, O::Unknown}, {0, 0, O::Unknown}};
    for (const Case& c : cases) EXPECT_EQ(VRAX::OrientationFromSize(c.w, c.h), c.o) << c.w << "x" << c.h;

    Screen::SetResolution(600, 1000, false);
    EXPECT_EQ(VRAX::CurrentScreenOrientation(), O::Portrait);
    // Fills two static function objects of the switcher view, which the lines below call directly,
    // as the view would.
    VRAX::InstallLanguageSwitcherScreenHooks();
    EXPECT_EQ(VRAX::ObjectLanguageSwitcherView::orientationSource(), O::Portrait);
    GameObject* panelCanvas = GameObject::Create("CANVAS");
    auto* scaler = panelCanvas->AddComponent<CanvasScaler>();
    VRAX::ObjectLanguageSwitcherView::referenceResolutionSetter(panelCanvas, 720, 1280);
    EXPECT_EQ(scaler->referenceResolution(), (Vector2{720, 1280}));
    // The hooks are static and the resolution is global, so both would carry over into later tests
    // if left as they are.
    VRAX::ObjectLanguageSwitcherView::orientationSource = nullptr;
    VRAX::ObjectLanguageSwitcherView::referenceResolutionSetter = nullptr;
    Screen::SetResolution(1280, 720, false);
}
