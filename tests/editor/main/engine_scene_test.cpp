/*
 * Drives the editor's central object in its loaded scene and checks what it shows and answers.
 * Most tests set an input (the clock, keys, the pointer or a stored preference), let a frame or a
 * scene load take it up, and read the result back. The static helpers for containers, centres and
 * scene checks are called directly. Tests that load a scene must fetch the instance again, because
 * the fixture's pointer belongs to the scene before.
 */
#include "editor/main/engine.h"

#include <gtest/gtest.h>

#include "engine/render/render_settings.h"
#include "tests/editor/tavrel_fixture.h"

namespace {

using engine::KeyCode;
using tavreltest::TavrelTest;

class EngineHubTest : public TavrelTest {};

TEST_F(EngineHubTest, ClockShowsTheHourWithoutALeadingZero) {
    struct Case {
        int hour, minute;
        const char* shown;
    } cases[] = {{9, 5, "9:05"}, {14, 0, "14:00"}, {0, 9, "0:09"}, {23, 59, "23:59"}};
    for (const Case& c : cases) {
        SetClock({2024, 3, 7, c.hour, c.minute, 0});
        // The text is refreshed by the frame, so a step is needed after setting the clock. Minutes
        // are padded and hours are not: 0 and 9 give "0:09".
        Step();
        EXPECT_EQ(hub->systemTimeText->text(), c.shown);
    }
}

TEST_F(EngineHubTest, AltDigitSwitchesOnlyToLoadedModulesWithLeftAlt) {
    CreateProject("Keys");
    EnableAll();
    addPanel()->SelectModule("LevelDesigner");
    addPanel()->SelectModule("Cartographer");
    // The list follows the order of selection, and the module selected last is the active one:
    // here modules[1].
    auto modules = hub->GetLoadedModules();
    ASSERT_EQ(modules.size(), 2u);
    ASSERT_EQ(hub->GetActiveModule(), modules[1]);
    hub->mainPanel->ShowPanel();

    Press(KeyCode::Alpha5, KeyCode::LeftAlt);
    EXPECT_EQ(hub->GetActiveModule(), modules[1]) << "no fifth button";
    // Two loaded modules take digits 1 and 2, so the third button in the row is the one that adds
    // modules, and its digit must do nothing.
    Press(KeyCode::Alpha3, KeyCode::LeftAlt);
    EXPECT_EQ(hub->GetActiveModule(), modules[1]) << "the add button's place";
    Press(KeyCode::Alpha1, KeyCode::RightAlt);
    EXPECT_EQ(hub->GetActiveModule(), modules[1]) << "only Left Alt switches";
    // None of the ignored key presses may close the main panel; a real switch does, as checked
    // below.
    EXPECT_TRUE(hub->mainPanel->gameObject()->activeSelf());

    hub->hotkeysWork = false;  // a window is open: switching still works
    Press(KeyCode::Alpha1, KeyCode::LeftAlt);
    EXPECT_EQ(hub->GetActiveModule(), modules[0]);
    EXPECT_FALSE(hub->mainPanel->gameObject()->activeSelf());
    EXPECT_FALSE(modules[1]->gameObject()->activeSelf()) << "the one before is paused";
}

// HotkeysWork() joins two flags: the hub's own hotkeysWork field and the active module's. Either
// one turns hotkeys off, and with no active module the hub's field decides alone.
TEST_F(EngineHubTest, HotkeysWorkFollowsTheShellAndTheActiveModule) {
    CreateProject("Flags");
    EXPECT_TRUE(hub->HotkeysWork()) << "no module active";
    EnableAll();
    addPanel()->SelectModule("Logic");
    hub->GetActiveModule()->SetActiveHotkeys(false);
    EXPECT_FALSE(hub->HotkeysWork());
    hub->GetActiveModule()->SetActiveHotkeys(true);
    EXPECT_TRUE(hub->HotkeysWork());
    hub->hotkeysWork = false;
    EXPECT_FALSE(hub->HotkeysWork());
}

TEST_F(EngineHubTest, ChildContainersEmptyAtOnceAndKeepTheAskedHead) {
    auto* parent = engine::GameObject::Create("Parent");
    for (int i = 0; i < 5; ++i) engine::GameObject::Create("c" + std::to_string(i), parent->transform());
    // Of c0 to c4 the first two stay, so the child at index 1 is "c1". The count drops without a
    // frame in between.
    Tavrel::Engine::DestroyChildsInParent(parent->transform(), 2, true);
    ASSERT_EQ(parent->transform()->childCount(), 2);
    EXPECT_EQ(parent->transform()->GetChild(1)->gameObject()->name(), "c1");
    Tavrel::Engine::DestroyAllChildsInParent(parent->transform(), false);
    EXPECT_EQ(parent->transform()->childCount(), 0) << "before the deferred destruction";
    // The container is refilled before the deferred destruction runs. After the step the count is
    // 1, so the old children are gone and the new one wasn't taken with them.
    engine::GameObject::Create("refill", parent->transform());
    Step();
    EXPECT_EQ(parent->transform()->childCount(), 1);
}

TEST_F(EngineHubTest, CentreOfObjectsWithoutRenderersOrCollidersIsTheOrigin) {
    auto* a = engine::GameObject::Create("Empty");
    a->transform()->SetPosition({4, 5, 6});
    EXPECT_EQ(Tavrel::Engine::GetTransformCenterPosition({}), engine::Vector3(0, 0, 0));
    // The object's own position {4, 5, 6} doesn't count: with nothing to measure, the result is
    // the same origin as for an empty list.
    EXPECT_EQ(Tavrel::Engine::GetTransformCenterPosition({a->transform()}), engine::Vector3(0, 0, 0));
}

TEST_F(EngineHubTest, StoredResolutionChoiceSetsTheReferenceOnlyForOneAndTwo) {
    struct Case {
        int stored;
        float width, height;
    } cases[] = {{2, 3840, 2160}, {1, 2560, 1440}, {5, 1920, 1080}, {0, 1920, 1080}};
    for (const Case& c : cases) {
        // The preference is stored before the scene loads, because the new hub picks it up on
        // starting. Values other than 1 and 2, such as 0 and 5, leave 1920 by 1080.
        engine::PlayerPrefs::SetInt("tv_ScreenResolution", c.stored);
        ASSERT_TRUE(engine::SceneManager::LoadScene("Tavrel"));
        Step();
        auto* scaler = Tavrel::Engine::Instance()->editorCanvasScaler.get();
        ASSERT_TRUE(scaler);
        EXPECT_EQ(scaler->referenceResolution(), engine::Vector2(c.width, c.height)) << c.stored;
    }
}

TEST_F(EngineHubTest, ThePointerIsOverTheWindowUpToAndOnItsEdges) {
    // Both ends are inclusive: a pointer at exactly w or h counts as inside, and one unit further
    // is outside.
    const float w = static_cast<float>(engine::Screen::defaultWidth), h = static_cast<float>(engine::Screen::defaultHeight);
    struct Case {
        engine::Vector2 at;
        bool inside;
    } cases[] = {{{0, 0}, true}, {{w, h}, true}, {{w / 2, h / 2}, true}, {{-1, 10}, false}, {{w + 1, 5}, false}, {{5, h + 1}, false}};
    for (const Case& c : cases) {
        engine::Input::FeedMousePosition(c.at);
        Step();
        EXPECT_EQ(hub->IsMouseOverEditorWindow(), c.inside) << c.at.x << ", " << c.at.y;
    }
}

TEST_F(EngineHubTest, TheEditorSceneTestNeedsNoHubAndTellsScenesApart) {
    std::vector<std::string> fired;
    auto make = [&] {
        auto* go = engine::GameObject::Create("Shared");
        // The object is kept inactive while the component and its listeners are added. Activating
        // it then lets the component fire its event with the listeners already attached.
        go->SetActive(false);
        auto* c = go->AddComponent<Tavrel::IsTavrelScene>();
        c->isTavrelSceneEvents.AddListener([&] { fired.push_back("editor"); });
        c->isNotTavrelSceneEvents.AddListener([&] { fired.push_back("game"); });
        go->SetActive(true);
    };
    EXPECT_TRUE(Tavrel::Engine::IsTavrelScene());
    make();
    engine::SceneManager::LoadScene("Empty");
    EXPECT_FALSE(Tavrel::Engine::IsTavrelScene());
    EXPECT_EQ(Tavrel::Engine::Instance(), nullptr);
    make();
    // One entry per object: each raised the event for the scene it was activated in, and not the
    // other one.
    EXPECT_EQ(fired, (std::vector<std::string>{"editor", "game"}));
}

}  // namespace
