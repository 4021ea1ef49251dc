/*
 * Ties together a module, its button on the bar and the panel that creates it. A
 * TavrelWorkspaceModule object plays one of two parts: a catalogue template, which answers
 * CanLoadModule and copies itself, or a loaded copy, which goes through load, start, pause and
 * unload. Module and button refer to each other through Refs, and UnloadModule destroys both
 * explicitly.
 */
#pragma once
// Workspace modules: the abstract base every module derives from, the logic
// module, the module bar's button and the add-module panel.

#include <memory>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/math/color.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"

namespace Tavrel {

// An override of StartModule or PauseModule should call the base version, as ModuleLogic does,
// because the base keeps currActiveModule and the bar button up to date.
class TavrelWorkspaceModule : public engine::Behaviour {
    YUVO_COMPONENT(TavrelWorkspaceModule, engine::Behaviour)
public:
    ~TavrelWorkspaceModule() override = 0;

    // This and modulesContent are filled in by LoadModule on the loaded copy.
    engine::Ref<engine::GameObject> modulesBarButton;
    engine::Ref<engine::GameObject> modulesContent;
    // The key of the module: rows are named by it, the catalogue is searched by it and
    // CanLoadModule compares it, so two different modules must not share one.
    std::string moduleIdent;
    bool canMulticount = false;
    std::shared_ptr<engine::Sprite> icon;
    std::string moduleName;
    // Used directly under the project folder, while settingsSaveFolder goes under ProjectSettings.
    // Either is ignored unless it passes IsPlainFolderName.
    std::string specialSaveFolder;
    std::string settingsSaveFolder;
    // Template of the work area; when null, LoadModule creates none.
    engine::Ref<engine::GameObject> contentForCreate;
    bool hotkeysWork = true;

    virtual void LoadModule();
    virtual void UnloadModule();
    virtual void StartModule();
    virtual void PauseModule();
    virtual void ResetModuleToDefault() {}
    virtual bool CanLoadModule();
    // Called on a catalogue template: loads a new copy; returns it.
    TavrelWorkspaceModule* CreateAndLoadModule();
    void SetActiveHotkeys(bool value) { hotkeysWork = value; }
};

// A module with no work area of its own.
class ModuleLogic : public TavrelWorkspaceModule {
    YUVO_COMPONENT(ModuleLogic, TavrelWorkspaceModule)
public:
    void StartModule() override;
};

class ModulesBarFab : public engine::Behaviour,
                      public engine::ui::IPointerEnterHandler,
                      public engine::ui::IPointerExitHandler {
    YUVO_COMPONENT(ModulesBarFab, engine::Behaviour)
public:
    engine::Ref<TavrelWorkspaceModule> currModule;
    engine::Ref<engine::GameObject> hoverObj;
    engine::Ref<engine::ui::Image> activeObj;
    engine::Color activeLineColor{0.75f, 0.1f, 0.1f, 1};
    engine::Color nonActiveLineColor{0.3f, 0.3f, 0.3f, 1};

    void InitializeButton(TavrelWorkspaceModule* module);
    void ActivateModule();
    void ClickUnloadModule();
    void ClickPauseModule();
    void HighlightActive();
    void HighlightUnActive();
    void OnPointerEnter(engine::ui::PointerEventData& eventData) override;
    void OnPointerExit(engine::ui::PointerEventData& eventData) override;

private:
    void HideHoverParts();
};

class LoadNewModulePanel : public engine::Behaviour,
                           public engine::ui::IPointerEnterHandler,
                           public engine::ui::IPointerExitHandler {
    YUVO_COMPONENT(LoadNewModulePanel, engine::Behaviour)
public:
    static constexpr int kMaxBarChildren = 8;  // seven modules and the add button

    engine::Ref<engine::GameObject> content;
    engine::Ref<engine::GameObject> fab;
    engine::Ref<engine::GameObject> addNewModuleButton;
    // Kept by the pointer events so that a click inside the panel does not close it.
    bool mousePointerOverElement = false;

    void ShowHidePanel(engine::GameObject* fromPlusButton);
    void ShowPanel(engine::GameObject* fromPlusButton);
    void HidePanel();
    void SelectModule(const std::string& ident);
    void SetMouseOverOnElement(bool value) { mousePointerOverElement = value; }
    void Update() override;
    void OnPointerEnter(engine::ui::PointerEventData& eventData) override;
    void OnPointerExit(engine::ui::PointerEventData& eventData) override;
};

}  // namespace Tavrel
