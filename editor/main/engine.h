#pragma once
// The hub of the editor scene "Tavrel": the single instance that holds the
// shell's panels and services, the module in use, the shell-wide hotkey
// switch and the bottom-bar clock; it takes screenshots, routes the engine's
// log into the debug console and plays the opening transition from the start
// screen into the workspace.

#include <set>
#include <string>
#include <vector>

#include "editor/main/tavrel_config.h"
#include "engine/core/action_list.h"
#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/math/vector.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "foundation/ui/context_menu/context_menu.h"
#include "foundation/variables/global_variables.h"

namespace Tavrel {

class TavrelWorkspaceModule;
class MainPanel;
class DebugConsole;
class ConfirmPanel;
class Notifications;
class TavrelSaveModule;
class TavrelLoadModule;

class Engine : public engine::Behaviour {
    YUVO_COMPONENT(Engine, engine::Behaviour)
public:
    static constexpr const char* kSceneName = "Tavrel";
    static constexpr const char* kErrorNoticePath = "MAIN/[WINDOWS]/FullscreenErrorWarning";
    static constexpr const char* kScreenshotToast = "The screenshot has been successfully created";
    static constexpr const char* kScreenshotFailedToast = "The screenshot could not be created";
    static constexpr const char* kOpenScreenshotsButton = "Open Screenshots Folder";
    static constexpr const char* kStartedLine = "[TAVREL] Engine was started!";

    Engine();
    ~Engine() override;

    engine::Ref<TavrelWorkspaceModule> currActiveModule;
    engine::Ref<engine::GameObject> modulesUiParent;
    engine::Ref<engine::GameObject> modulesContentParent;
    engine::Ref<engine::GameObject> controlPanelModulesBar;
    engine::Ref<engine::GameObject> modulesBarFab;
    engine::Ref<engine::GameObject> mainCamera;
    engine::Ref<engine::GameObject> wallpaper;
    engine::Ref<MainPanel> mainPanel;
    engine::Ref<VRAX::UI::ContextMenu> contextMenu;
    engine::Ref<engine::ui::Text> systemTimeText;
    engine::Ref<ProjectHalcyra::GlobalVariables> globalVariables;
    // The notes panel; its component answers "ShowHideWindow" and "LoadNotesFromFile".
    engine::Ref<engine::GameObject> ownNotesPanel;
    engine::Ref<DebugConsole> debugConsole;
    engine::Ref<ConfirmPanel> confirmPanel;
    engine::Ref<Notifications> notifications;
    engine::Ref<TavrelSaveModule> saveModule;
    engine::Ref<TavrelLoadModule> loadModule;
    TavrelConfig config;
    bool mouseOnUI = false;
    bool hotkeysWork = true;

    // The scaler of the editor's interface and the two halves of the opening
    // transition: the start screen it hides and the workspace it shows.
    engine::Ref<engine::ui::CanvasScaler> editorCanvasScaler;
    engine::Ref<engine::GameObject> startScreenObject;
    engine::Ref<engine::GameObject> workspaceObject;
    // A full-screen fader (with a CanvasGroup) that darkens and clears over the change.
    engine::Ref<engine::ui::CanvasGroup> transitionFader;
    float transitionSeconds = 0.5f;

    // The registered instance; none outside the editor scene.
    static Engine* Instance();
    // The active scene is the editor's; safe in the game.
    static bool IsTavrelScene();

    static void DestroyAllChildsInParent(engine::Transform* parent, bool immediate);
    static void DestroyChildsInParent(engine::Transform* parent, int startIndex, bool immediate);
    static void DisableAllChildsInParent(engine::Transform* parent);
    // The centre of the box enclosing the objects' renderers and colliders.
    static engine::Vector3 GetTransformCenterPosition(const std::vector<engine::Transform*>& objects);
    static void LogInDebugConsole(const std::string& logString, const std::string& stackTrace, engine::LogType type);

    bool HotkeysWork() const;
    bool IsMouseOverEditorWindow() const;
    TavrelWorkspaceModule* GetActiveModule() const { return currActiveModule.get(); }
    std::vector<TavrelWorkspaceModule*> GetLoadedModules() const;
    void ActivateModule(TavrelWorkspaceModule* target);
    void PauseModule(TavrelWorkspaceModule* target);
    void UnloadModule(TavrelWorkspaceModule* target);
    void StartEngine();
    void HotkeySwitchActiveModule(int index);
    void MakeScreeshot();
    void OpenScreenshotsFolder();
    void RightClickOnSystemTime();
    void DebugConsoleHandleLog(const std::string& logString, const std::string& stackTrace, engine::LogType type);
    void ShowFullscreenErrorWarning();
    // Hides the start screen, shows the workspace and calls StartEngine.
    void PlayOpeningTransition();
    bool transitionPlaying() const { return transitionPlaying_; }

    // "9:05": the hour without a leading zero, the minute with two digits.
    static std::string ClockText(const engine::DateTime& t);
    // The program folder: the editor's home without the trailing '/'.
    static std::string ProgramFolder();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Routine OpeningTransition();
    void ShowStartOrWorkspace(engine::GameObject* hide, engine::GameObject* show);
    int logListener_ = -1;
    bool transitionPlaying_ = false;
    std::set<std::string> pendingScreenshots_;
};

// Fires one of two action lists by the scene it runs in.
class IsTavrelScene : public engine::Behaviour {
    YUVO_COMPONENT(IsTavrelScene, engine::Behaviour)
public:
    engine::ActionList isTavrelSceneEvents;
    engine::ActionList isNotTavrelSceneEvents;
    void Awake() override;
};

// Plays "Panel_FadeHide" on the object's animation, or hides it at once
// when it has no such clip.
void PlayFadeHide(engine::GameObject* window);
// The object at a slash path below `root`; none when missing.
engine::GameObject* ChildAt(engine::GameObject* root, std::string_view path);
// Shows or hides the object at a path below `root`, when it exists.
void SetChildActive(engine::GameObject* root, std::string_view path, bool active);
// Sets the text of the label at a path below `root`.
void SetChildText(engine::GameObject* root, std::string_view path, const std::string& text);

}  // namespace Tavrel
