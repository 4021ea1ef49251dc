/*
 * Runs the screens before the editor opens: sign-in or offline work, then creating a project or
 * picking one from the list. The registered methods are the entry points; the slow parts are
 * coroutines that show a notice, wait in steps and either finish or return the user to an earlier
 * window. Both project routes end by filling the Engine's save module and the module flags and
 * then playing the opening transition. The project name in the input field, the selected row and
 * the set of damaged names carry state from one window to the next.
 */
#include "editor/startscreen/start_screen.h"

#include <algorithm>
#include <filesystem>

#include "editor/account/user_account.h"
#include "editor/main/bd.h"
#include "editor/main/engine.h"
#include "editor/main/tavrel_clock.h"
#include "editor/misc/notifications.h"
#include "editor/modules/main_panel.h"
#include "editor/modules/workspace_module.h"
#include "editor/project/save_module.h"
#include "engine/anim/animation.h"
#include "engine/core/application.h"
#include "engine/core/transform.h"
#include "engine/io/files.h"
#include "engine/io/prefs.h"
#include "engine/net/web_request.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"
#include "foundation/savedata/save_data_engine.h"

namespace Tavrel {

namespace fs = std::filesystem;

// The strings are the names under which the members are known outside the class; "engine" stands
// for the member tavrelEngine, so a rename in the code must leave the string alone.
YUVO_REGISTER(Tavrel::StartScreen) {
    type.Field("loginPanel", &StartScreen::loginPanel)
        .Field("connectToServerInformer", &StartScreen::connectToServerInformer)
        .Field("availableModulesContent", &StartScreen::availableModulesContent)
        .Field("modulesContentFab", &StartScreen::modulesContentFab)
        .Field("loadWindowInfoPanel", &StartScreen::loadWindowInfoPanel)
        .Field("loadListContent", &StartScreen::loadListContent)
        .Field("loadListFab", &StartScreen::loadListFab)
        .Field("engine", &StartScreen::tavrelEngine)
        .Field("userAccount", &StartScreen::userAccount)
        .Field("loginUrl", &StartScreen::loginUrl)
        .Field("pathToProjectsFolder", &StartScreen::pathToProjectsFolder)
        .Field("_activeLoadButton", &StartScreen::_activeLoadButton)
        .Field("introSeconds", &StartScreen::introSeconds)
        .Method("ShowFirstPanel", &StartScreen::ShowFirstPanel)
        .Method("AccountStartLogin", &StartScreen::AccountStartLogin)
        .Method("AccountShowLoginPanel", &StartScreen::AccountShowLoginPanel)
        .Method("AccountWorkOffline", &StartScreen::AccountWorkOffline)
        .Method("AccountLogout", &StartScreen::AccountLogout)
        .Method("MainClickNewProject", &StartScreen::MainClickNewProject)
        .Method("NewProjectNextAfterInputProjectName", &StartScreen::NewProjectNextAfterInputProjectName)
        .Method("NewProjectCompleteCreate", &StartScreen::NewProjectCompleteCreate)
        .Method("MainClickLoadProject", &StartScreen::MainClickLoadProject)
        .Method("LoadProjectClickLoadListFab", &StartScreen::LoadProjectClickLoadListFab)
        .Method("LoadProjectClickLoadProject", &StartScreen::LoadProjectClickLoadProject)
        .Method("ClickQuit", &StartScreen::ClickQuit);
}

namespace {
// Child paths below this screen's object, resolved by name, so they must match the object tree.
// kNameError lies inside kNameWindow but has its own active state, which is set separately.
constexpr const char* kNameWindow = "NEW_PROJECT/WindowProjectName";
constexpr const char* kNameError = "NEW_PROJECT/WindowProjectName/InputName/Error";
constexpr const char* kStarterWindow = "NEW_PROJECT/WindowStarterModules";
constexpr const char* kCreateNotice = "NEW_PROJECT/WindowCreateProjectNotification";
constexpr const char* kListWindow = "LOAD_PROJECT/WindowLoadList";
constexpr const char* kLoadNotice = "LOAD_PROJECT/WindowLoadProjectNotification";

// ParseDate is not guarded here: callers pass only dates that ReadProjectFile has already parsed.
std::string ClockDate(const std::string& generalText) {
    return engine::text::FormatDate(engine::text::ParseDate(generalText), engine::text::kClockDatePattern);
}

engine::ui::InputField* FindField(engine::GameObject* root, const char* path) {
    engine::GameObject* g = root ? ChildAt(root, path) : nullptr;
    return g ? g->GetComponent<engine::ui::InputField>() : nullptr;
}

// Used for module rows and the automatic sign-in row alike: both hold the toggle in a child named
// "Toggle". A missing row, child or component counts as off.
bool ToggleOn(engine::GameObject* row) {
    if (!row) return false;
    engine::GameObject* t = ChildAt(row, "Toggle");
    auto* toggle = t ? t->GetComponent<engine::ui::Toggle>() : nullptr;
    return toggle && toggle->isOn();
}
}  // namespace


engine::Routine StartScreen::Intro() {
    co_await engine::WaitForSecondsRealtime(introSeconds);
    ShowFirstPanel();
}

void StartScreen::Start() {
    // The intro: the default clip when the screen has one, else a pause.
    auto* anim = gameObject()->GetComponent<engine::Animation>();
    // Play() returning false, like a missing component, falls back to the timed pause. When the
    // clip runs, nothing here calls ShowFirstPanel; it is registered so that it can be called by
    // name.
    if (!(anim && anim->Play())) StartCoroutine(Intro());
    Engine* e = tavrelEngine.get() ? tavrelEngine.get() : Engine::Instance();
    const std::string program = Engine::ProgramFolder();
    if (e)
        if (TavrelSaveModule* save = e->saveModule.get()) save->globalTavrelDataPath = program;
    // The trailing slash matters: project names are appended directly, so "Demo" becomes program +
    // "/PROJECTS/Demo".
    pathToProjectsFolder = program + "/PROJECTS/";
    engine::GameObject* rows = availableModulesContent.get();
    engine::GameObject* templ = modulesContentFab.get();
    BD* bd = BD::Instance();
    // Leaving here only skips the module rows; the folder paths above are already set.
    if (!rows || !templ || !bd) return;
    for (const ModuleBD& entry : bd->modulesBD) {
        TavrelWorkspaceModule* m = entry.module.get();
        if (!m) continue;
        engine::GameObject* row = engine::Instantiate(templ, rows->transform());
        // The row's name is its module ident: CreateProjectProcess reads it back to learn which
        // modules were ticked.
        row->SetName(m->moduleIdent);
        if (engine::GameObject* icon = ChildAt(row, "ModuleIcon"))
            if (auto* image = icon->GetComponent<engine::ui::Image>(); image && m->icon) image->SetSprite(m->icon);
        SetChildText(row, "ModuleName", m->moduleName);
        row->SetActive(true);
    }
}

// The remembered login signs in by itself when automatic sign-in is on;
// otherwise, or when a remembered value is missing, the sign-in panel.
void StartScreen::ShowFirstPanel() {
    SetChildActive(gameObject(), "MAIN", false);
    SetChildActive(gameObject(), "ACCOUNT", true);
    if (engine::PlayerPrefs::GetString("tavrel_auto_login", "false") == "true") {
        const std::string login = engine::PlayerPrefs::GetString("tavrel_login", "");
        std::string password;
        UserAccount::Credentials().Load(UserAccount::kPasswordEntry, password);
        if (!login.empty() && !password.empty()) {
            // AccountStartLogin and the sign-in routine read the login and password from these
            // fields, so the remembered values have to be put there first.
            if (auto* field = FindField(loginPanel.get(), "InputLogin")) field->SetText(login);
            if (auto* field = FindField(loginPanel.get(), "InputPassword")) field->SetText(password);
            // With the toggle on, a successful sign-in stores the password and the flag again.
            if (engine::GameObject* t = ChildAt(loginPanel.get(), "ToggleAutoLogin/Toggle"))
                if (auto* toggle = t->GetComponent<engine::ui::Toggle>()) toggle->SetIsOn(true);
            AccountStartLogin();
            return;
        }
    }
    AccountShowLoginPanel();
}

void StartScreen::AccountStartLogin() {
    // An empty field stops the sign-in silently and leaves the panel open.
    if (LoginFieldText("InputLogin").empty() || LoginFieldText("InputPassword").empty()) return;
    StartCoroutine(ConnectToServerProcess());
    PlayFadeHide(loginPanel.get());
}

void StartScreen::AccountShowLoginPanel() {
    if (engine::GameObject* panel = loginPanel.get()) panel->SetActive(true);
}

std::string StartScreen::LoginFieldText(const char* path) const {
    auto* field = FindField(loginPanel.get(), path);
    return field ? field->text() : std::string();
}

void StartScreen::ShowUserName(const std::string& text) {
    SetChildText(gameObject(), "MAIN/AccountPanel/_userName", text);
    Engine* e = tavrelEngine.get() ? tavrelEngine.get() : Engine::Instance();
    // The main panel shows the name too, so both labels are set together.
    if (e && e->mainPanel.get()) SetChildText(e->mainPanel->gameObject(), "Bottom/Account/_userName", text);
}

// No exchange, an HTTP error or a reply that cannot be read: the user may
// retry or work offline.
void StartScreen::SignInFailed() {
    PlayFadeHide(connectToServerInformer.get());
    SetChildActive(gameObject(), kErrorConnect, true);
}

engine::Routine StartScreen::ConnectToServerProcess() {
    if (engine::GameObject* informer = connectToServerInformer.get()) informer->SetActive(true);
    // Copied before the first wait, so later edits of the fields do not change what is sent or
    // stored.
    const std::string login = LoginFieldText("InputLogin");
    const std::string password = LoginFieldText("InputPassword");
    auto request = SendAccountForm(loginUrl, {{"login", login}, {"password", password}}, "sign-in");
    if (!request) {
        // The pause is kept even without a request, so the connecting notice does not just flash
        // by.
        co_await engine::WaitForSeconds(kConnectPauseSeconds);
        SignInFailed();
        co_return;
    }
    // request lives in the coroutine frame until the routine ends, so the raw pointer captured by
    // the wait condition stays valid.
    engine::WebRequest* r = request.get();
    co_await engine::WaitUntil([r] { return r->isDone(); });
    co_await engine::WaitForSeconds(kConnectPauseSeconds);
    if (request->result() != engine::WebResult::Success) {
        engine::Log::Warning("[TAVREL] sign-in: no answer from the account server (" + request->error() + ")");
        SignInFailed();
        co_return;
    }
    const std::vector<std::string> pieces = SplitAccountReply(request->text());
    if (engine::GameObject* informer = connectToServerInformer.get()) informer->SetActive(false);
    // front() needs at least one piece; the reference stays good because pieces is not changed
    // afterwards.
    const std::string& word = pieces.front();
    if (word == "Success") {
        // The word and six profile values make seven pieces, indices 0 to 6. The count is checked
        // before the profile or the preferences are touched, so a short reply leaves both as they
        // were.
        if (pieces.size() < 7) {
            engine::Log::Warning("[TAVREL] sign-in: the account server's reply is incomplete");
            SignInFailed();
            co_return;
        }
        SetChildActive(gameObject(), "MAIN", true);
        SetChildActive(gameObject(), "ACCOUNT", false);
        if (UserAccount* account = userAccount.get()) {
            account->login = login;
            account->firstName = pieces[1];
            account->lastName = pieces[2];
            account->email = pieces[3];
            account->vk = pieces[4];
            account->fb = pieces[5];
            account->telegram = pieces[6];
            ShowUserName(account->GetUserName());
        }
        engine::PlayerPrefs::SetString("tavrel_login", login);
        // The password is kept only for automatic sign-in, and only in the credential store.
        if (ToggleOn(ChildAt(loginPanel.get(), "ToggleAutoLogin"))) {
            engine::PlayerPrefs::SetString("tavrel_auto_login", "true");
            const auto status = UserAccount::Credentials().Store(UserAccount::kPasswordEntry, password);
            // A store failure does not undo the sign-in; a later start that finds no password
            // shows the sign-in panel.
            if (status != engine::CredentialStatus::Ok)
                engine::Log::Warning(std::string("[TAVREL] the password could not be remembered: ") +
                                     engine::CredentialStatusName(status));
        }
        engine::PlayerPrefs::Save();
    } else if (word == "IncorrectLogin" || word == "IncorrectPassword") {
        // A refused login turns automatic sign-in off and deletes the password, or the next start
        // would send the same refused values again. The stored login name is left alone.
        SetChildActive(gameObject(), kErrorLogin, true);
        engine::PlayerPrefs::SetString("tavrel_auto_login", "false");
        engine::PlayerPrefs::Save();
        UserAccount::Credentials().Delete(UserAccount::kPasswordEntry);
    } else {
        // A reply word nobody expects (a maintenance page, an empty body) must
        // not leave an empty screen: the connection-error window offers retry
        // and offline work.
        engine::Log::Warning("[TAVREL] sign-in: the account server's reply is not understood");
        SignInFailed();
    }
}

// Offline starts from an empty profile, so new files carry a blank "Creator".
void StartScreen::AccountWorkOffline() {
    SetChildActive(gameObject(), kErrorConnect, false);
    SetChildActive(gameObject(), "ACCOUNT", false);
    SetChildActive(gameObject(), "MAIN", true);
    if (UserAccount* account = userAccount.get()) account->Clear();
    ShowUserName(kOfflineName);
}

// Sign-out forgets the profile and the remembered password; the login stays.
void StartScreen::AccountLogout() {
    engine::PlayerPrefs::SetString("tavrel_auto_login", "false");
    engine::PlayerPrefs::Save();
    UserAccount::Credentials().Delete(UserAccount::kPasswordEntry);
    if (UserAccount* account = userAccount.get()) account->Clear();
    ShowUserName(kOfflineName);
    SetChildActive(gameObject(), "MAIN", false);
    SetChildActive(gameObject(), "ACCOUNT", true);
    AccountShowLoginPanel();
}

void StartScreen::MainClickNewProject() {
    SetChildActive(gameObject(), "MAIN", false);
    SetChildActive(gameObject(), kNameWindow, true);
}

std::string StartScreen::NameFieldText() const {
    engine::GameObject* g = ChildAt(gameObject(), "NEW_PROJECT/WindowProjectName/InputName");
    auto* field = g ? g->GetComponent<engine::ui::InputField>() : nullptr;
    return field ? field->text() : std::string();
}

bool StartScreen::CheckProjectNameIfFree(const std::string& projectName) const {
    std::error_code ec;
    // symlink_status does not follow links, so a link whose target is gone still counts as taken.
    // The error code keeps a failed lookup from throwing.
    return !fs::exists(fs::symlink_status(pathToProjectsFolder + projectName, ec));
}

void StartScreen::NewProjectNextAfterInputProjectName() {
    const std::string name = NameFieldText();
    // Nothing typed is simply ignored; a bad or taken name shows the error and keeps the window
    // open.
    if (name.empty()) return;
    if (!IsValidProjectName(name) || !CheckProjectNameIfFree(name)) {
        SetChildActive(gameObject(), kNameError, true);
        return;
    }
    PlayFadeHide(ChildAt(gameObject(), kNameWindow));
    SetChildActive(gameObject(), kStarterWindow, true);
    // Hidden for the next visit: the error object keeps its own state when the window around it
    // fades out.
    SetChildActive(gameObject(), kNameError, false);
}

void StartScreen::NewProjectCompleteCreate() {
    // The notice first: the routine may send the user back to the name window at once.
    PlayFadeHide(ChildAt(gameObject(), kStarterWindow));
    SetChildActive(gameObject(), kCreateNotice, true);
    // The field is read again here, so the routine gets the name as it stands now and checks it
    // anew.
    StartCoroutine(CreateProjectProcess(NameFieldText()));
}

// The starter window may still be fading out when this is called, so it is hidden along with the
// notice.
void StartScreen::BackToNameWindowWithError() {
    SetChildActive(gameObject(), kCreateNotice, false);
    SetChildActive(gameObject(), kStarterWindow, false);
    SetChildActive(gameObject(), kNameWindow, true);
    SetChildActive(gameObject(), kNameError, true);
}

// A folder or file that cannot be made ends the creation: reported, and the
// user is back at the name window.
void StartScreen::CreationFailed(const std::string& what) {
    engine::Log::Error("[TAVREL] the project could not be created: " + what);
    Notifications::Show(kCreateFailedToast, Notifications::redColor);
    BackToNameWindowWithError();
}

// On failure CreationFailed has already moved the user back, so a caller only has to end its
// routine. An empty list succeeds.
bool StartScreen::TryMakeFolders(const std::vector<std::string>& folders) {
    try {
        for (const std::string& f : folders) engine::Files::CreateDirectories(f);
        return true;
    } catch (const std::exception& ex) {
        CreationFailed(ex.what());
        return false;
    }
}

// The name is taken by value because the routine outlives the call: a reference to the caller's
// temporary would dangle after the first wait. The order is folders, project file, module folders,
// then the identity; a failure in the first three ends the routine before the save module is
// touched.
engine::Routine StartScreen::CreateProjectProcess(std::string projectName) {
    const std::string P = pathToProjectsFolder + projectName;
    // The name may have been taken, or edited, since the name window.
    if (!IsValidProjectName(projectName) || !CheckProjectNameIfFree(projectName)) {
        BackToNameWindowWithError();
        co_return;
    }
    // The project folder must exist before the .tvp file is written into it.
    if (!TryMakeFolders({P, P + "/ProjectSettings"})) co_return;
    co_await engine::WaitForSeconds(kStepSeconds);

    UserAccount* account = userAccount.get();
    const std::string creator = account ? account->GetUserName() : std::string(" ");
    // One moment serves the file's dates and the open project's identity.
    const std::string now = GeneralDateText(Clock::Now());
    engine::GameObject* rows = availableModulesContent.get();
    std::vector<std::string> idents;
    if (rows)
        for (int i = 0; i < rows->transform()->childCount(); ++i) {
            engine::GameObject* row = rows->transform()->GetChild(i)->gameObject();
            // Rows whose name the catalogue does not know are dropped, so the file lists only
            // modules this editor has. The idents keep the order of the rows.
            if (ToggleOn(row) && BD::GetModuleFromBD(row->name())) idents.push_back(row->name());
        }
    auto doc = MakeProjectDocument(creator, now, now, idents);
    try {
        ProjectHalcyra::SaveDataEngine::SaveFileViaAbsolutePath(projectName + ".tvp", P, *doc);
    } catch (const std::exception& ex) {
        CreationFailed(ex.what());
        co_return;
    }
    co_await engine::WaitForSeconds(kStepSeconds);

    std::vector<std::string> folders;
    for (const std::string& ident : idents) {
        ModuleBD* entry = BD::GetModuleFromBD(ident);
        if (!entry || !entry->module.get()) continue;
        // SaveProject lists the modules by this flag; without it the next save would drop them
        // from the file.
        entry->enableInProject = true;
        TavrelWorkspaceModule* m = entry->module.get();
        // A folder name that fails the check gets no folder. For project Demo, "Notes" in both
        // fields gives Demo/Notes and Demo/ProjectSettings/Notes.
        if (IsPlainFolderName(m->specialSaveFolder)) folders.push_back(P + "/" + m->specialSaveFolder);
        if (IsPlainFolderName(m->settingsSaveFolder)) folders.push_back(P + "/ProjectSettings/" + m->settingsSaveFolder);
    }
    if (!TryMakeFolders(folders)) co_return;
    co_await engine::WaitForSeconds(kStepSeconds);

    Engine* e = tavrelEngine.get() ? tavrelEngine.get() : Engine::Instance();
    if (!e) co_return;
    // Set only once everything is on disk, so a failed creation leaves the former identity in
    // place.
    if (TavrelSaveModule* save = e->saveModule.get()) {
        save->projectPath = P;
        save->projectName = projectName;
        save->projectCreator = creator;
        save->createDate = now;
        // A new project has no foreign modules; idents left from another project would be written
        // into this one's file.
        save->foreignModuleIdents.clear();
    }
    e->PlayOpeningTransition();
}

void StartScreen::MainClickLoadProject() {
    // Cleared before the rows are destroyed, so the selection cannot refer to a row of the old
    // list.
    _activeLoadButton = nullptr;
    if (engine::GameObject* info = ChildAt(gameObject(), "LOAD_PROJECT/WindowLoadList/InfoPanel"))
        Engine::DisableAllChildsInParent(info->transform());
    engine::GameObject* rows = loadListContent.get();
    if (rows) Engine::DestroyAllChildsInParent(rows->transform(), false);
    damaged_.clear();

    // Only PROJECTS/<name>/<name>.tvp is a project; a missing PROJECTS is made.
    struct Found {
        std::string name;
        std::chrono::system_clock::time_point written;
    };
    std::vector<Found> found;
    // An exception ends the scan but keeps what was found so far, and the window still opens. The
    // type checks use an error code, so an entry they cannot read is only skipped.
    try {
        engine::Files::CreateDirectories(pathToProjectsFolder);
        for (const fs::directory_entry& dir : fs::directory_iterator(pathToProjectsFolder)) {
            std::error_code ec;
            if (!dir.is_directory(ec)) continue;
            const std::string name = dir.path().filename().string();
            if (!IsValidProjectName(name)) continue;
            const fs::path file = dir.path() / (name + ".tvp");
            if (!fs::is_regular_file(file, ec)) continue;
            found.push_back({name, engine::Files::LastWriteTime(file)});
        }
    } catch (const std::exception& ex) {
        engine::Log::Warning(std::string("[TAVREL] cannot list the projects: ") + ex.what());
    }
    // Newest first; projects with equal times keep the order of the directory scan.
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.written > b.written; });

    engine::GameObject* templ = loadListFab.get();
    for (const Found& f : found) {
        if (!rows || !templ) break;
        engine::GameObject* row = engine::Instantiate(templ, rows->transform());
        row->SetName(f.name);
        SetChildText(row, "ProjectName", f.name);
        const std::string file = pathToProjectsFolder + f.name + "/" + f.name + ".tvp";
        // Each file is read in full, so a damaged project is known before it is clicked. It stays
        // in the list, with the damage text in place of the date.
        const bool ok = ReadProjectFile(file).ok();
        if (!ok) damaged_.insert(f.name);
        // This is the file system's write time, while the info panel shows the date recorded
        // inside the file, so the two can differ.
        const std::string when = engine::text::FormatDate(
            engine::DateTime::FromTimeT(std::chrono::system_clock::to_time_t(f.written)), engine::text::kClockDatePattern);
        SetChildText(row, "LastWriteDate", ok ? when : std::string(kDamagedText));
        row->SetActive(true);
    }
    SetChildActive(gameObject(), "MAIN", false);
    SetChildActive(gameObject(), kListWindow, true);
}

void StartScreen::LoadProjectClickLoadListFab(engine::GameObject* fromButton) {
    if (!fromButton) return;
    // The old mark is cleared before the new one is set, so a second click on the same row leaves
    // it marked.
    if (engine::GameObject* before = _activeLoadButton.get()) SetChildActive(before, "active", false);
    _activeLoadButton = fromButton;
    SetChildActive(fromButton, "active", true);
    LoadProjectShowInfoPanel(fromButton->name());
}

void StartScreen::LoadProjectShowInfoPanel(const std::string& projectName) {
    engine::GameObject* info = loadWindowInfoPanel.get();
    if (!info) info = ChildAt(gameObject(), "LOAD_PROJECT/WindowLoadList/InfoPanel");
    if (!info) return;
    SetChildText(info, "Title", projectName);
    ProjectFileInfo file = ReadProjectFile(pathToProjectsFolder + projectName + "/" + projectName + ".tvp");
    if (file.ok()) {
        SetChildText(info, "Creator/_value", file.creator);
        SetChildText(info, "CreateDate/_value", ClockDate(file.createDate));
        SetChildText(info, "LastWriteDate/_value", ClockDate(file.lastWriteDate));
    } else {
        SetChildText(info, "Creator/_value", kDamagedText);
        SetChildText(info, "CreateDate/_value", "");
        SetChildText(info, "LastWriteDate/_value", "");
    }
    // MainClickLoadProject disabled these children, so the panel stays empty until a row is
    // chosen; they are shown once their texts are set.
    for (int i = 0; i < info->transform()->childCount(); ++i) info->transform()->GetChild(i)->gameObject()->SetActive(true);
}

void StartScreen::LoadProjectClickLoadProject() {
    engine::GameObject* row = _activeLoadButton.get();
    if (!row) return;
    const std::string name = row->name();
    // Refused before any window changes, so the user stays in the list.
    if (IsDamaged(name)) {
        Notifications::Show(kDamagedToast, Notifications::redColor);
        return;
    }
    Engine::LogInDebugConsole("[TAVREL] Begin load project - " + name + " ...", "", engine::LogType::Log);
    PlayFadeHide(ChildAt(gameObject(), kListWindow));
    SetChildActive(gameObject(), kLoadNotice, true);
    StartCoroutine(LoadProjectProcess(name));
}

// Taken by value for the same reason as in CreateProjectProcess. The file is read again rather
// than reusing what the list saw, since it may have changed meanwhile.
engine::Routine StartScreen::LoadProjectProcess(std::string projectName) {
    const std::string P = pathToProjectsFolder + projectName;
    co_await engine::WaitForSeconds(kStepSeconds);
    ProjectFileInfo file = ReadProjectFile(P + "/" + projectName + ".tvp");
    Engine* e = tavrelEngine.get() ? tavrelEngine.get() : Engine::Instance();
    if (!file.ok()) {
        // Damaged since it was listed: back to the list, nothing opened.
        damaged_.insert(projectName);
        SetChildActive(gameObject(), kLoadNotice, false);
        SetChildActive(gameObject(), kListWindow, true);
        Notifications::Show(kDamagedToast, Notifications::redColor);
        co_return;
    }
    TavrelSaveModule* save = e ? e->saveModule.get() : nullptr;
    if (save) {
        // SaveProject writes these two back, so creator and creation date survive later saves.
        save->projectCreator = file.creator;
        save->createDate = file.createDate;
        save->foreignModuleIdents.clear();
    }
    for (const std::string& ident : file.moduleIdents) {
        // With A and X in the file and only A in the catalogue, A is flagged and X goes to
        // foreignModuleIdents; SaveProject then lists both.
        if (ModuleBD* entry = BD::GetModuleFromBD(ident)) {
            entry->enableInProject = true;
        } else {
            engine::Log::Warning("[TAVREL] project module '" + ident + "' is not in this editor; kept in the file");
            if (save) save->foreignModuleIdents.push_back(ident);
        }
    }
    co_await engine::WaitForSeconds(kStepSeconds);
    Engine::LogInDebugConsole("[TAVREL] Project succesfull loaded", "", engine::LogType::Log);
    // Path and name come last, just before the transition; until then file operations in the
    // project folder still use the former path.
    if (save) {
        save->projectPath = P;
        save->projectName = projectName;
    }
    if (e) e->PlayOpeningTransition();
}

void StartScreen::ClickQuit() { engine::Application::Quit(0); }

}  // namespace Tavrel
