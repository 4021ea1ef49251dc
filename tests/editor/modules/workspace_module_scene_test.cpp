/*
 * Drives the module side of an open project and checks what the hub, the modules bar and the
 * project folder show afterwards. The flags given to CreateProject decide which catalogue modules
 * are enabled; the add panel offers those, and SelectModule loads one, gives it a bar button and
 * makes it active. Pausing, activating and unloading are then read back from GetLoadedModules and
 * GetActiveModule. Unloading by button and changing the project's module set wait for the shared
 * confirm panel, so those tests invoke its button by hand.
 */
#include "editor/modules/workspace_module.h"

#include <gtest/gtest.h>

#include "tests/editor/tavrel_fixture.h"

namespace {

using tavreltest::TavrelTest;
namespace fs = std::filesystem;

class WorkspaceModulesTest : public TavrelTest {
protected:
    // Names come back in child order, so comparing the whole vector checks the order of the rows
    // as well as their presence.
    std::vector<std::string> PanelRows() {
        std::vector<std::string> names;
        engine::Transform* rows = addPanel()->content->transform();
        for (int i = 0; i < rows->childCount(); ++i) names.push_back(rows->GetChild(i)->gameObject()->name());
        return names;
    }
    engine::Vector2 PanelSize() { return engine::ui::AsRect(addPanel()->transform())->sizeDelta(); }
    bool AddButtonShown() { return Active("[TAVREL]/MAIN/BottomBar/ModulesBar/AddNewModule"); }
};

TEST_F(WorkspaceModulesTest, AddPanelGrowsWithTheEnabledModulesInReverseCatalogueOrder) {
    // Four false flags leave the project without enabled modules, so the panel keeps only its base
    // height of 50.
    CreateProject("Panel", {false, false, false, false});
    engine::GameObject* plus = Find("[TAVREL]/MAIN/BottomBar/ModulesBar/AddNewModule");
    addPanel()->ShowPanel(plus);
    EXPECT_EQ(PanelSize(), engine::Vector2(300, 50));
    EXPECT_TRUE(PanelRows().empty());
    addPanel()->HidePanel();

    // The flags are flipped in the catalogue itself while the panel is hidden, and the next
    // ShowPanel has to pick them up. Three rows at 50 each on top of the base 50 give the 200
    // expected below.
    bd()->modulesBD[0].enableInProject = true;
    bd()->modulesBD[1].enableInProject = true;
    bd()->modulesBD[2].enableInProject = true;
    addPanel()->ShowPanel(plus);
    EXPECT_EQ(PanelSize(), engine::Vector2(300, 200));
    // Catalogue entries 0, 1 and 2 are LevelDesigner, Cartographer and DocumentsEditor, so the
    // last enabled entry comes first in the panel.
    EXPECT_EQ(PanelRows(), (std::vector<std::string>{"DocumentsEditor", "Cartographer", "LevelDesigner"}));
    EXPECT_NEAR(addPanel()->transform()->position().y, 50, 1e-3);
    EXPECT_FALSE(hub->mainPanel->gameObject()->activeSelf());
}

TEST_F(WorkspaceModulesTest, AddPanelClosesOnAPressOutsideItOrEscape) {
    CreateProject("Outside", {true, true, false, false});
    for (bool escape : {false, true}) {
        // ShowHidePanel is a toggle, so it opens the panel in the second pass only because the
        // first one ended with it closed.
        addPanel()->ShowHidePanel(nullptr);
        Step();
        ASSERT_TRUE(addPanel()->gameObject()->activeSelf());
        if (escape) {
            Press(engine::KeyCode::Escape);
        } else {
            engine::Input::FeedMousePosition({1200, 600});
            // Press and release get a Step each, and the release leaves the button up for the
            // Escape pass.
            engine::Input::FeedMouseButton(0, true);
            Step();
            engine::Input::FeedMouseButton(0, false);
            Step();
        }
        EXPECT_FALSE(addPanel()->gameObject()->activeSelf()) << (escape ? "Escape" : "press outside");
        EXPECT_FALSE(addPanel()->mousePointerOverElement);
    }
}

TEST_F(WorkspaceModulesTest, HoverOnABarButtonOffersPauseOnlyForTheActiveModule) {
    CreateProject("Hover", {true, true, false, false});
    addPanel()->SelectModule("LevelDesigner");
    // The module selected last is the active one: index 1 is Cartographer, active, and index 0 is
    // LevelDesigner, loaded but inactive.
    addPanel()->SelectModule("Cartographer");
    auto modules = hub->GetLoadedModules();
    engine::ui::PointerEventData data(engine::ui::EventSystem::current());
    struct Case {
        int module;
        // The inactive module's button gets the hover look and no pause button; the active one
        // gets the reverse. Unload is offered on both.
        bool hover, pause;
    } cases[] = {{0, true, false}, {1, false, true}};
    for (const Case& c : cases) {
        auto* button = modules[c.module]->modulesBarButton->GetComponent<Tavrel::ModulesBarFab>();
        button->OnPointerEnter(data);
        EXPECT_TRUE(button->transform()->Find("Buttons/ButtonUnload")->gameObject()->activeSelf());
        EXPECT_EQ(button->hoverObj->activeSelf(), c.hover) << c.module;
        EXPECT_EQ(button->transform()->Find("Buttons/ButtonPause")->gameObject()->activeSelf(), c.pause) << c.module;
        button->OnPointerExit(data);
        EXPECT_FALSE(button->hoverObj->activeSelf());
        EXPECT_FALSE(button->transform()->Find("Buttons/ButtonUnload")->gameObject()->activeSelf());
    }
    auto* first = modules[0]->modulesBarButton->GetComponent<Tavrel::ModulesBarFab>();
    // Activating the first module must also take the active look from the second, which falls back
    // to a fully transparent colour and a line of height 2.
    first->ActivateModule();
    EXPECT_EQ(hub->GetActiveModule(), modules[0]);
    EXPECT_EQ(first->activeObj->color().a > 0, true) << "the active look";
    auto* second = modules[1]->modulesBarButton->GetComponent<Tavrel::ModulesBarFab>();
    EXPECT_EQ(second->activeObj->color(), engine::Color(0, 0, 0, 0));
    EXPECT_FLOAT_EQ(engine::ui::AsRect(second->transform()->Find("Line"))->sizeDelta().y, 2);
}

TEST_F(WorkspaceModulesTest, ASingleCopyModuleIsNotOfferedTwice) {
    CreateProject("Single", {true, false, false, false});
    addPanel()->SelectModule("LevelDesigner");
    // The second pick must not load another copy. The module stays enabled, yet the panel has no
    // row for it while its one copy is loaded.
    addPanel()->SelectModule("LevelDesigner");
    EXPECT_EQ(hub->GetLoadedModules().size(), 1u);
    addPanel()->ShowPanel(nullptr);
    EXPECT_TRUE(PanelRows().empty());
}

TEST_F(WorkspaceModulesTest, TheSeventhModuleHidesTheAddButtonAndAnUnloadBringsItBack) {
    CreateProject("Seven", {false, false, false, true});
    // Logic can be loaded repeatedly, unlike LevelDesigner. Six copies leave the add button shown;
    // the seventh hides it, but it stays a child of the bar, so 7 module buttons and the add
    // button make 8.
    for (int i = 0; i < 6; ++i) addPanel()->SelectModule("Logic");
    EXPECT_TRUE(AddButtonShown());
    addPanel()->SelectModule("Logic");
    EXPECT_EQ(bar()->childCount(), 8);
    EXPECT_FALSE(AddButtonShown());
    EXPECT_EQ(bar()->GetChild(7)->gameObject()->name(), "AddNewModule") << "buttons go before the add button";

    auto modules = hub->GetLoadedModules();
    hub->UnloadModule(modules[2]);
    EXPECT_TRUE(AddButtonShown());
    EXPECT_EQ(hub->GetLoadedModules().size(), 6u) << "gone from the list at once";
    EXPECT_EQ(bar()->childCount(), 7);
}

TEST_F(WorkspaceModulesTest, PausingShowsTheWallpaperAndActivatingHidesItAgain) {
    CreateProject("Pause", {true, true, false, false});
    addPanel()->SelectModule("LevelDesigner");
    addPanel()->SelectModule("Cartographer");
    auto modules = hub->GetLoadedModules();
    EXPECT_FALSE(hub->wallpaper->activeSelf());
    // Pausing the active module does not promote the other loaded one: nothing is active until
    // ActivateModule is called.
    hub->PauseModule(modules[1]);
    EXPECT_EQ(hub->GetActiveModule(), nullptr);
    EXPECT_TRUE(hub->wallpaper->activeSelf());
    EXPECT_TRUE(hub->mainCamera->activeSelf());
    hub->ActivateModule(modules[0]);
    EXPECT_EQ(hub->GetActiveModule(), modules[0]);
    EXPECT_FALSE(hub->wallpaper->activeSelf());
}

TEST_F(WorkspaceModulesTest, UntickingAModuleRemovesOnlyItsFoldersAndTickingMakesThemEmpty) {
    CreateProject("Folders");
    const fs::path project = ProjectsDir() + "/Folders";
    ASSERT_TRUE(fs::is_directory(project / "Levels"));
    ASSERT_TRUE(fs::is_directory(project / "ProjectSettings/LevelDesigner"));
    std::ofstream(project / "Levels/house.level") << "x";
    // Maps is a link to a folder outside the project: only the link may go.
    const fs::path outside = dir / "outside";
    fs::create_directories(outside);
    std::ofstream(outside / "keep.txt") << "keep";
    // fs::remove deletes a directory only when it is empty, so the project's own Maps folder has
    // to go before the link can take its name.
    fs::remove(project / "Maps");
    fs::create_directory_symlink(outside, project / "Maps");

    auto* window = hub->mainPanel->projectModulesWindow.get();
    window->ShowWindow();
    Step();
    engine::Transform* rows = window->content->transform();
    // Row i matches catalogue entry i here: 0 is LevelDesigner and 1 is Cartographer.
    auto toggle = [&](int i) { return rows->GetChild(i)->Find("Toggle")->gameObject()->GetComponent<engine::ui::Toggle>(); };
    EXPECT_FALSE(window->confirmButton->interactable());
    toggle(0)->SetIsOn(false);
    toggle(1)->SetIsOn(false);
    EXPECT_TRUE(window->confirmButton->interactable());
    window->ClickConfirm();
    hub->confirmPanel->confirmButton->onClick.Invoke();

    EXPECT_FALSE(fs::exists(project / "Levels"));
    EXPECT_FALSE(fs::exists(project / "ProjectSettings/LevelDesigner"));
    EXPECT_TRUE(fs::is_directory(project / "ProjectSettings"));
    EXPECT_TRUE(fs::is_directory(project / "Documents")) << "ticked modules keep their folders";
    // symlink_status looks at the link itself, whereas exists on the plain path would follow it to
    // the outside folder.
    EXPECT_FALSE(fs::exists(fs::symlink_status(project / "Maps")));
    EXPECT_EQ(tavreltest::ReadFile(outside / "keep.txt"), "keep");
    const std::string file = tavreltest::ReadFile(ProjectFile("Folders"));
    EXPECT_EQ(file.find("LevelDesigner"), std::string::npos) << file;
    EXPECT_NE(file.find("<Module Ident=\"DocumentsEditor\" />"), std::string::npos) << file;

    toggle(0)->SetIsOn(true);
    // ApplyConfirm makes the change directly, without the question that ClickConfirm raises.
    // Levels comes back empty because house.level went with the old folder.
    window->ApplyConfirm();
    EXPECT_TRUE(fs::is_directory(project / "Levels"));
    EXPECT_TRUE(fs::is_empty(project / "Levels"));
    EXPECT_TRUE(fs::is_directory(project / "ProjectSettings/LevelDesigner"));
    EXPECT_NE(tavreltest::ReadFile(ProjectFile("Folders")).find("<Module Ident=\"LevelDesigner\" />"), std::string::npos);
}

// The modules window and the confirm panel share one boolean for hotkeys. Answering the confirm
// panel sets it to true even though the modules window is still open.
TEST_F(WorkspaceModulesTest, AConfirmOverTheModulesWindowTurnsHotkeysBackOn) {
    CreateProject("Hotkeys");
    auto* window = hub->mainPanel->projectModulesWindow.get();
    window->ShowWindow();
    EXPECT_FALSE(hub->hotkeysWork);
    window->ClickConfirm();
    EXPECT_FALSE(hub->hotkeysWork);
    hub->confirmPanel->confirmButton->onClick.Invoke();
    EXPECT_TRUE(hub->hotkeysWork) << "one flag, not a count";
    EXPECT_TRUE(window->gameObject()->activeSelf());
}

TEST_F(WorkspaceModulesTest, UnloadAsksFirstAndDestroysTheCopyWithItsButton) {
    CreateProject("Unload", {true, false, false, false});
    addPanel()->SelectModule("LevelDesigner");
    auto* module = hub->GetActiveModule();
    ASSERT_TRUE(module);
    auto* button = module->modulesBarButton->GetComponent<Tavrel::ModulesBarFab>();
    // The click only raises the question; the hub's list keeps the module until confirmButton is
    // invoked. After that the add button is the bar's single child.
    button->ClickUnloadModule();
    EXPECT_EQ(hub->GetLoadedModules().size(), 1u) << "nothing before the answer";
    EXPECT_TRUE(hub->confirmPanel->gameObject()->activeSelf());
    hub->confirmPanel->confirmButton->onClick.Invoke();
    EXPECT_TRUE(hub->GetLoadedModules().empty());
    EXPECT_EQ(bar()->childCount(), 1);
    EXPECT_TRUE(hub->wallpaper->activeSelf());
}

}  // namespace
