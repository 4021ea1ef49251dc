#pragma once
// The main menu panel of the workspace and the window in which the user
// chooses which modules the open project uses.

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/ui/selectable.h"

namespace Tavrel {

class ProjectModulesWindow;

class MainPanel : public engine::Behaviour {
    YUVO_COMPONENT(MainPanel, engine::Behaviour)
public:
    static constexpr const char* kCloseQuestion = "Are you sure you want to close the project?";
    static constexpr const char* kQuitQuestion = "Are you sure you want to quit the editor?";

    engine::Ref<engine::GameObject> mainButton;
    engine::Ref<ProjectModulesWindow> projectModulesWindow;
    engine::Ref<engine::GameObject> globalVarsEd;
    engine::Ref<engine::GameObject> accountWindow;
    engine::Ref<engine::GameObject> toolsPanel;

    void ShowPanel();
    void HidePanel();
    void ShowHidePanel();
    void SwitchActiveSecondPanel(engine::GameObject* targetPanel);
    void ClickOpenProjectFolder();
    // Both ask on the confirm panel first.
    void ClickCloseProject();
    void ClickMinimize();
    void ClickQuit();
    void Update() override;
};

class ProjectModulesWindow : public engine::Behaviour {
    YUVO_COMPONENT(ProjectModulesWindow, engine::Behaviour)
public:
    static constexpr const char* kApplyQuestion = "Are you sure you want to apply the changes?";

    engine::Ref<engine::GameObject> content;
    engine::Ref<engine::GameObject> fab;
    engine::Ref<engine::ui::Button> confirmButton;

    void ShowWindow();
    void HideWindow();
    void UpdateWindow();
    void SwitchToggle(engine::GameObject* fromButton);
    void ClickConfirm();
    void ApplyConfirm();
};

// A module folder name is used only when it is one plain name.
bool IsPlainFolderName(const std::string& name);

}  // namespace Tavrel
