/*
 * Runs the main menu and the window that picks the modules a project uses. Closing the project and
 * quitting go through ConfirmPanel and happen only in its callback. The module window builds rows
 * from the BD catalogue and lets the toggles change freely; ApplyConfirm later reads them back,
 * updates the entries, syncs the module folders and saves the project. A row and its entry are
 * tied together only by the row's object name, which holds moduleIdent. Opening the window turns
 * the editor's hotkeys off and closing it turns them on.
 */
#include "editor/modules/main_panel.h"

#include <filesystem>
#include <system_error>

#include "editor/main/bd.h"
#include "editor/main/engine.h"
#include "editor/misc/notifications.h"
#include "editor/modules/workspace_module.h"
#include "editor/project/save_module.h"
#include "engine/core/application.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/platform/opener.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace Tavrel {

// Declared by hand, so the name, namespace and parameters must stay the same as in the definition
// or the link fails.
void MinimizeEditorWindow();  // main_panel_window.cpp

YUVO_REGISTER(Tavrel::MainPanel) {
    type.Field("mainButton", &MainPanel::mainButton)
        .Field("projectModulesWindow", &MainPanel::projectModulesWindow)
        .Field("globalVarsEd", &MainPanel::globalVarsEd)
        .Field("accountWindow", &MainPanel::accountWindow)
        .Field("toolsPanel", &MainPanel::toolsPanel)
        .Method("ShowPanel", &MainPanel::ShowPanel)
        .Method("HidePanel", &MainPanel::HidePanel)
        .Method("ShowHidePanel", &MainPanel::ShowHidePanel)
        .Method("SwitchActiveSecondPanel", &MainPanel::SwitchActiveSecondPanel)
        .Method("ClickOpenProjectFolder", &MainPanel::ClickOpenProjectFolder)
        .Method("ClickCloseProject", &MainPanel::ClickCloseProject)
        .Method("ClickMinimize", &MainPanel::ClickMinimize)
        .Method("ClickQuit", &MainPanel::ClickQuit);
}

YUVO_REGISTER(Tavrel::ProjectModulesWindow) {
    type.Field("content", &ProjectModulesWindow::content)
        .Field("fab", &ProjectModulesWindow::fab)
        .Field("confirmButton", &ProjectModulesWindow::confirmButton)
        .Method("ShowWindow", &ProjectModulesWindow::ShowWindow)
        .Method("HideWindow", &ProjectModulesWindow::HideWindow)
        .Method("UpdateWindow", &ProjectModulesWindow::UpdateWindow)
        .Method("SwitchToggle", &ProjectModulesWindow::SwitchToggle)
        .Method("ClickConfirm", &ProjectModulesWindow::ClickConfirm)
        .Method("ApplyConfirm", &ProjectModulesWindow::ApplyConfirm);
}

void MainPanel::ShowPanel() {
    gameObject()->SetActive(true);
    SetChildActive(mainButton.get(), "active", true);
}

void MainPanel::HidePanel() {
    gameObject()->SetActive(false);
    // The tools panel is a separate reference and is closed along with the menu. ShowPanel does
    // not bring it back.
    if (engine::GameObject* tools = toolsPanel.get()) tools->SetActive(false);
    SetChildActive(mainButton.get(), "active", false);
}

void MainPanel::ShowHidePanel() {
    if (gameObject()->activeSelf())
        HidePanel();
    else
        ShowPanel();
}

void MainPanel::SwitchActiveSecondPanel(engine::GameObject* targetPanel) {
    if (targetPanel) targetPanel->SetActive(!targetPanel->activeSelf());
}

void MainPanel::ClickOpenProjectFolder() {
    Engine* e = Engine::Instance();
    TavrelSaveModule* save = e ? e->saveModule.get() : nullptr;
    // With no save module or no project path there is no folder to open, and the click does
    // nothing.
    if (!save || save->projectPath.empty()) return;
    auto r = engine::Opener::OpenFolder(save->projectPath);
    if (!r.ok()) engine::Log::Warning("[TAVREL] cannot open the project folder: " + r.error);
}

void MainPanel::ClickCloseProject() {
    // Queued, not at once: the click that confirms is still being handled by
    // objects of the scene the load replaces.
    ConfirmPanel::Show(kCloseQuestion, [] { engine::SceneManager::LoadSceneAsync(Engine::kSceneName); });
}

void MainPanel::ClickMinimize() { MinimizeEditorWindow(); }

void MainPanel::ClickQuit() {
    ConfirmPanel::Show(kQuitQuestion, [] { engine::Application::Quit(0); });
}

void MainPanel::Update() {
    Engine* e = Engine::Instance();
    if (!e || !e->HotkeysWork()) return;
    using engine::Input;
    // Escape is tested first, so if both keys go down in one frame the panel is hidden and not
    // toggled.
    if (Input::GetKeyDown(engine::KeyCode::Escape))
        HidePanel();
    else if (Input::GetKeyDown(engine::KeyCode::LeftWindows))
        ShowHidePanel();
}

// ---- project modules ----

void ProjectModulesWindow::ShowWindow() {
    // Rebuilt on each opening, so toggles that were changed but not applied last time fall back to
    // the stored state.
    UpdateWindow();
    gameObject()->SetActive(true);
    if (Engine* e = Engine::Instance()) e->hotkeysWork = false;
}

void ProjectModulesWindow::HideWindow() {
    // The next opening starts from the stored state, with nothing to confirm yet.
    if (auto* b = confirmButton.get()) b->SetInteractable(false);
    gameObject()->SetActive(false);
    if (Engine* e = Engine::Instance()) e->hotkeysWork = true;
}

void ProjectModulesWindow::UpdateWindow() {
    engine::GameObject* rows = content.get();
    engine::GameObject* template_ = fab.get();
    BD* bd = BD::Instance();
    // Checked before the old rows are cleared, so a missing piece leaves the list as it was.
    if (!rows || !template_ || !bd) return;
    Engine::DestroyAllChildsInParent(rows->transform(), false);
    for (const ModuleBD& entry : bd->modulesBD) {
        TavrelWorkspaceModule* m = entry.module.get();
        if (!m) continue;
        engine::GameObject* row = engine::Instantiate(template_, rows->transform());
        row->SetName(m->moduleIdent);
        if (engine::GameObject* icon = ChildAt(row, "ModuleIcon"))
            if (auto* image = icon->GetComponent<engine::ui::Image>(); image && m->icon) image->SetSprite(m->icon);
        SetChildText(row, "ModuleName", m->moduleName);
        if (engine::GameObject* t = ChildAt(row, "Toggle"))
            if (auto* toggle = t->GetComponent<engine::ui::Toggle>()) {
                // Set quietly and before the listener is added, so filling in a row does not
                // enable the confirm button as a user's change would.
                toggle->SetIsOnWithoutNotify(entry.enableInProject);
                engine::Ref<ProjectModulesWindow> self(this);
                engine::Ref<engine::GameObject> rowRef(row);
                // The lambda holds Refs and looks them up when the toggle fires, since it may run
                // long after this method has returned.
                toggle->onValueChanged.AddListener([self, rowRef] {
                    if (ProjectModulesWindow* w = self.get()) w->SwitchToggle(rowRef.get());
                });
            }
        row->SetActive(true);
    }
}

// The row does not matter: a change on any toggle enables the button, even one that returns to the
// stored state. It stays enabled until ApplyConfirm or HideWindow.
void ProjectModulesWindow::SwitchToggle(engine::GameObject*) {
    if (auto* b = confirmButton.get()) b->SetInteractable(true);
}

void ProjectModulesWindow::ClickConfirm() {
    engine::Ref<ProjectModulesWindow> self(this);
    ConfirmPanel::Show(kApplyQuestion, [self] {
        if (ProjectModulesWindow* w = self.get()) w->ApplyConfirm();
    });
}

// Guards the paths built in ApplyConfirm: an empty name would make the path the project folder
// itself, which SyncFolder could then remove. "Maps" passes, while "..", "a/b" and "a\b" fail,
// with both separators refused on every platform. The cast is needed because char may be signed:
// byte 0xD0 would read as -48, fall below 0x20 and rule out UTF-8 names.
bool IsPlainFolderName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) return false;
    return true;
}

namespace {

// Makes or removes one module folder. Removal takes a link away as a link
// and never walks into what it points at.
void SyncFolder(const std::filesystem::path& folder, bool wanted) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // symlink_status describes the link itself and not its target, so a link to nothing still
    // counts as existing. The lookups report through ec, while the calls that change the disk take
    // none and throw on failure.
    const fs::file_status st = fs::symlink_status(folder, ec);
    if (wanted) {
        if (!fs::exists(st)) fs::create_directories(folder);
        return;
    }
    if (!fs::exists(st)) return;
    // A linked parent would lead the removal out of the project.
    if (fs::is_symlink(fs::symlink_status(folder.parent_path(), ec))) return;
    // A link or a plain file is a single entry, so remove is enough; remove_all is kept for real
    // directories.
    if (fs::is_symlink(st) || !fs::is_directory(st)) {
        fs::remove(folder);
        return;
    }
    fs::remove_all(folder);
}

}  // namespace

void ProjectModulesWindow::ApplyConfirm() {
    Engine* e = Engine::Instance();
    BD* bd = BD::Instance();
    engine::GameObject* rows = content.get();
    if (!e || !bd || !rows) return;
    TavrelSaveModule* save = e->saveModule.get();
    // Empty without a save module or an open project. The loop then still stores the toggles in
    // the entries but touches no folder.
    const std::filesystem::path project = save ? save->projectPath : std::string();
    for (int i = 0; i < rows->transform()->childCount(); ++i) {
        engine::GameObject* row = rows->transform()->GetChild(i)->gameObject();
        engine::GameObject* t = ChildAt(row, "Toggle");
        auto* toggle = t ? t->GetComponent<engine::ui::Toggle>() : nullptr;
        // Each row is named by the module it stands for.
        ModuleBD* found = BD::GetModuleFromBD(row->name());
        if (!toggle || !found) continue;
        ModuleBD& entry = *found;
        entry.enableInProject = toggle->isOn();
        TavrelWorkspaceModule* m = entry.module.get();
        if (!m || project.empty()) continue;
        // With the project at /p, a special folder "Maps" is /p/Maps, and a settings folder of the
        // same name is /p/ProjectSettings/Maps. Switching a module off removes these with
        // everything in them.
        if (IsPlainFolderName(m->specialSaveFolder)) SyncFolder(project / m->specialSaveFolder, entry.enableInProject);
        if (IsPlainFolderName(m->settingsSaveFolder))
            SyncFolder(project / "ProjectSettings" / m->settingsSaveFolder, entry.enableInProject);
    }
    // Called once, after the loop has brought the entries up to date.
    if (save) save->SaveProject();
    if (auto* b = confirmButton.get()) b->SetInteractable(false);
}

}  // namespace Tavrel
