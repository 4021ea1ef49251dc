#pragma once
// What the editor shows first: the intro, then the sign-in (by itself with
// the remembered login, from the sign-in panel, or offline), then the start
// menu with new project, load project, quit and sign-out. It creates a project (name, starter
// modules, folders, project file) or opens one from PROJECTS, fills the
// open project's identity and plays the Engine's opening transition.

#include <set>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"

namespace Tavrel {

class Engine;
class UserAccount;

class StartScreen : public engine::Behaviour {
    YUVO_COMPONENT(StartScreen, engine::Behaviour)
public:
    static constexpr float kStepSeconds = 0.5f;
    static constexpr const char* kDamagedText = "Damaged project file";
    static constexpr const char* kDamagedToast = "The project file is damaged and cannot be opened";
    static constexpr const char* kCreateFailedToast = "The project could not be created";
    static constexpr const char* kErrorConnect = "ACCOUNT/WindowErrorConnect";
    static constexpr const char* kErrorLogin = "ACCOUNT/WindowErrorLoginOrPassword";
    static constexpr const char* kOfflineName = "Sign In ...";
    // Seconds between a finished sign-in request and its outcome.
    static constexpr float kConnectPauseSeconds = 1.0f;

    engine::Ref<engine::GameObject> loginPanel;
    engine::Ref<engine::GameObject> connectToServerInformer;
    engine::Ref<engine::GameObject> availableModulesContent;
    engine::Ref<engine::GameObject> modulesContentFab;
    engine::Ref<engine::GameObject> loadWindowInfoPanel;
    engine::Ref<engine::GameObject> loadListContent;
    engine::Ref<engine::GameObject> loadListFab;
    engine::Ref<Engine> tavrelEngine;  // "engine" in scene files
    engine::Ref<UserAccount> userAccount;
    std::string loginUrl;
    std::string pathToProjectsFolder;
    engine::Ref<engine::GameObject> _activeLoadButton;
    // Length of the intro before the first panel, when no intro clip plays.
    float introSeconds = 1.0f;

    void ShowFirstPanel();
    void AccountStartLogin();
    void AccountShowLoginPanel();
    void AccountWorkOffline();
    void AccountLogout();
    void MainClickNewProject();
    void NewProjectNextAfterInputProjectName();
    void NewProjectCompleteCreate();
    void MainClickLoadProject();
    void LoadProjectClickLoadListFab(engine::GameObject* fromButton);
    void LoadProjectClickLoadProject();
    void ClickQuit();
    void LoadProjectShowInfoPanel(const std::string& projectName);
    bool CheckProjectNameIfFree(const std::string& projectName) const;

    engine::Routine ConnectToServerProcess();
    engine::Routine CreateProjectProcess(std::string projectName);
    engine::Routine LoadProjectProcess(std::string projectName);

    bool IsDamaged(const std::string& projectName) const { return damaged_.count(projectName) > 0; }

    void Start() override;

private:
    engine::Routine Intro();
    std::string NameFieldText() const;
    std::string LoginFieldText(const char* path) const;
    void ShowUserName(const std::string& text);
    void SignInFailed();
    void BackToNameWindowWithError();
    void CreationFailed(const std::string& what);
    bool TryMakeFolders(const std::vector<std::string>& folders);
    std::set<std::string> damaged_;
};

}  // namespace Tavrel
