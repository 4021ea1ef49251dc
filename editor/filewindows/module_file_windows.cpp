/*
 * Takes a module's file from a typed name to disk, and from a clicked row back into the editor.
 * Derived windows give the folder, extension and toasts through FileKind and do the work in
 * BuildFile, FileSaved and StartLoadFromFile. Saving runs from ShowSaveWindow through
 * SaveWindowClickConfirm to StartSaveInFile; loading runs from UpdateLoadWindow through a row
 * click to LoadWindowClickLoad, and a derived reader can use ReadModuleFile. Exceptions from
 * building, writing or reading the file end as a log line and a red toast.
 */
#include "editor/filewindows/module_file_windows.h"

#include <algorithm>
#include <exception>

#include "editor/account/user_account.h"
#include "editor/main/engine.h"
#include "editor/main/tavrel_clock.h"
#include "editor/misc/notifications.h"
#include "editor/modules/workspace_module.h"
#include "editor/project/save_module.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/io/files.h"
#include "engine/io/text_forms.h"
#include "engine/ui/input_field.h"
#include "foundation/savedata/load_data_engine.h"
#include "foundation/savedata/save_data_engine.h"

namespace Tavrel {

YUVO_REGISTER(Tavrel::ModuleSaveWindow) {
    type.Field("fileCreator", &ModuleSaveWindow::fileCreator)
        .Field("createDate", &ModuleSaveWindow::createDate)
        .Field("saveWindow", &ModuleSaveWindow::saveWindow)
        .Method("ShowSaveWindow", &ModuleSaveWindow::ShowSaveWindow)
        .Method("HideSaveWindow", &ModuleSaveWindow::HideSaveWindow)
        .Method("SaveWindowClickConfirm", &ModuleSaveWindow::SaveWindowClickConfirm);
}

YUVO_REGISTER(Tavrel::ModuleLoadWindow) {
    type.Field("loadWindow", &ModuleLoadWindow::loadWindow)
        .Field("confirmButton", &ModuleLoadWindow::confirmButton)
        .Field("loadFilesContent", &ModuleLoadWindow::loadFilesContent)
        .Field("loadFileFab", &ModuleLoadWindow::loadFileFab)
        .Method("ShowLoadWindow", &ModuleLoadWindow::ShowLoadWindow)
        .Method("UpdateLoadWindow", &ModuleLoadWindow::UpdateLoadWindow)
        .Method("HideLoadWindow", &ModuleLoadWindow::HideLoadWindow)
        .Method("LoadWindowClickFile", &ModuleLoadWindow::LoadWindowClickFile)
        .Method("LoadWindowClickLoad", &ModuleLoadWindow::LoadWindowClickLoad);
}

// The empty result stands for "no project open", so callers test it before they join a file name
// to it. An empty folder means the project folder itself; "/work/demo" with "maps" gives
// "/work/demo/maps".
std::string ModuleFolderPath(const std::string& folder) {
    Engine* e = Engine::Instance();
    TavrelSaveModule* project = e ? e->saveModule.get() : nullptr;
    if (!project || project->projectPath.empty()) return {};
    return folder.empty() ? project->projectPath : project->projectPath + "/" + folder;
}

std::vector<ModuleFileEntry> ListModuleFiles(const std::string& folderPath, const std::string& extension) {
    std::vector<ModuleFileEntry> found;
    if (folderPath.empty()) return found;
    try {
        for (const engine::FileEntry& f : engine::Files::FindFiles(folderPath, "*" + extension, false)) {
            const std::string file = f.path.filename().string();
            // A file named exactly like the extension would leave an empty name, so it is skipped.
            // With ".abc" as extension, "intro.abc" has 9 characters and keeps the first 5,
            // "intro".
            if (file.size() <= extension.size()) continue;
            std::string name = file.substr(0, file.size() - extension.size());
            if (IsPlainFileName(name)) found.push_back({std::move(name), f.lastWriteTime});
        }
    } catch (const std::exception& ex) {
        engine::Log::Warning("[TAVREL] cannot list \"" + folderPath + "\": " + ex.what());
    }
    // The greater time goes first, so a file written at 10:05 stands above one from 10:00; names
    // decide only between equal times.
    std::stable_sort(found.begin(), found.end(), [](const ModuleFileEntry& a, const ModuleFileEntry& b) {
        return a.lastWriteTime != b.lastWriteTime ? a.lastWriteTime > b.lastWriteTime : a.name < b.name;
    });
    return found;
}

std::string FileTimeText(std::chrono::system_clock::time_point t) {
    return engine::text::FormatDate(engine::DateTime::FromTimeT(std::chrono::system_clock::to_time_t(t)),
                                    engine::text::kClockDatePattern);
}

TavrelWorkspaceModule* WindowModule(engine::GameObject* windowOwner) {
    Engine* e = Engine::Instance();
    if (TavrelWorkspaceModule* active = e ? e->currActiveModule.get() : nullptr) return active;
    return windowOwner ? windowOwner->GetComponent<TavrelWorkspaceModule>() : nullptr;
}

namespace {

void SetModuleHotkeys(engine::GameObject* owner, bool on) {
    if (TavrelWorkspaceModule* m = WindowModule(owner)) m->SetActiveHotkeys(on);
}

engine::ui::InputField* NameField(engine::GameObject* window) {
    engine::GameObject* g = window ? ChildAt(window, ModuleSaveWindow::kInputPath) : nullptr;
    return g ? g->GetComponent<engine::ui::InputField>() : nullptr;
}

}  // namespace

// ---- save window ----

ModuleSaveWindow::~ModuleSaveWindow() = default;

void ModuleSaveWindow::ShowSaveWindow() {
    engine::GameObject* window = saveWindow.get();
    if (!window) return;
    // Emptied without a change event, and the error line is hidden before the window appears, so
    // nothing of the last attempt shows.
    if (auto* input = NameField(window)) input->SetTextWithoutNotify("");
    SetChildActive(window, kErrorPath, false);
    window->SetActive(true);
    SetModuleHotkeys(gameObject(), false);
}

void ModuleSaveWindow::HideSaveWindow() {
    if (engine::GameObject* window = saveWindow.get()) window->SetActive(false);
    SetModuleHotkeys(gameObject(), true);
}

void ModuleSaveWindow::SaveWindowClickConfirm() {
    engine::GameObject* window = saveWindow.get();
    auto* input = NameField(window);
    if (!input) return;
    const std::string name = input->text();
    if (name.empty()) return;
    const ModuleFileKind kind = FileKind();
    const std::string folder = ModuleFolderPath(kind.folder);
    // The tests run left to right, so FileExists is reached only with a plain name and an open
    // project, and no other text gets into the path. All three causes show the same error line and
    // leave the window open for another name.
    if (!IsPlainFileName(name) || folder.empty() || engine::Files::FileExists(folder + "/" + name + kind.extension)) {
        SetChildActive(window, kErrorPath, true);
        return;
    }
    // A failed write leaves the window open with the typed name still in the field.
    if (StartSaveInFile(name)) HideSaveWindow();
}

bool ModuleSaveWindow::StartSaveInFile(const std::string& fileName) {
    const ModuleFileKind kind = FileKind();
    const std::string folder = ModuleFolderPath(kind.folder);
    // The name and project are tested again because this method is public and can run without the
    // confirm click. Whether the file already exists is not tested here; SaveWindowClickConfirm
    // does that.
    if (!IsPlainFileName(fileName) || folder.empty()) {
        engine::Log::Error("[TAVREL] \"" + fileName + "\" cannot be written: not one plain file name of an open project");
        Notifications::Show(kind.saveFailedToast, Notifications::redColor);
        return false;
    }
    Engine* e = Engine::Instance();
    // Both values are filled before BuildFile runs, so the document can carry them. Values already
    // present are kept, so saving a loaded file does not replace its creator and date.
    if (createDate.empty()) createDate = GeneralDateText(Clock::Now());
    if (fileCreator.empty()) {
        UserAccount* account = e ? e->gameObject()->GetComponent<UserAccount>() : nullptr;
        // The single space is not an empty string, so later saves keep it and do not look up the
        // account again until ForgetCreatorAndDate runs.
        fileCreator = account ? account->GetUserName() : std::string(" ");
    }
    try {
        // An exception from BuildFile is handled like a failed write: neither SaveProject nor
        // FileSaved runs, so the module does not take a name that has no file.
        ProjectHalcyra::SaveDataPtr doc = BuildFile();
        ProjectHalcyra::SaveDataEngine::SaveFileViaAbsolutePath(fileName + kind.extension, folder, doc);
    } catch (const std::exception& ex) {
        engine::Log::Error("[TAVREL] \"" + fileName + kind.extension + "\" could not be written: " + ex.what());
        Notifications::Show(kind.saveFailedToast, Notifications::redColor);
        return false;
    }
    if (TavrelSaveModule* project = e ? e->saveModule.get() : nullptr) project->SaveProject();
    FileSaved(fileName);
    Notifications::Show(kind.savedToast, Notifications::greenColor);
    return true;
}

void ModuleSaveWindow::ForgetCreatorAndDate() {
    fileCreator.clear();
    createDate.clear();
}

// ---- load window ----

ModuleLoadWindow::~ModuleLoadWindow() = default;

void ModuleLoadWindow::ShowLoadWindow() {
    UpdateLoadWindow();
    if (engine::GameObject* window = loadWindow.get()) window->SetActive(true);
}

void ModuleLoadWindow::UpdateLoadWindow() {
    engine::GameObject* rows = loadFilesContent.get();
    if (!rows) return;
    Engine::DestroyAllChildsInParent(rows->transform(), false);
    // The chosen row belonged to the old list, so the choice and the confirm button are reset
    // before the new rows come, even when there is no template to build them from.
    _currLoadFileButton = nullptr;
    if (auto* b = confirmButton.get()) b->SetInteractable(false);
    engine::GameObject* templ = loadFileFab.get();
    if (!templ) return;
    const ModuleFileKind kind = FileKind();
    for (const ModuleFileEntry& f : ListModuleFiles(ModuleFolderPath(kind.folder), kind.extension)) {
        engine::GameObject* row = engine::Instantiate(templ, rows->transform());
        // The object name is the only link from a row to its file: LoadWindowClickLoad reads it
        // back, so a row must not be renamed.
        row->SetName(f.name);
        SetChildText(row, "_name", f.name);
        SetChildText(row, "LastWriteDate/_value", FileTimeText(f.lastWriteTime));
        SetChildActive(row, "active", false);
        if (auto* button = row->GetComponent<engine::ui::Button>()) {
            // The handler keeps refs, not raw pointers, and checks the window at click time; a row
            // that is gone is caught in LoadWindowClickFile.
            engine::Ref<ModuleLoadWindow> self(this);
            engine::Ref<engine::GameObject> target(row);
            button->onClick.AddListener([self, target] {
                if (ModuleLoadWindow* w = self.get()) w->LoadWindowClickFile(target.get());
            });
        }
        row->SetActive(true);
    }
}

void ModuleLoadWindow::HideLoadWindow() {
    if (engine::GameObject* window = loadWindow.get()) window->SetActive(false);
    _currLoadFileButton = nullptr;
    if (auto* b = confirmButton.get()) b->SetInteractable(false);
    SetModuleHotkeys(gameObject(), true);
}

void ModuleLoadWindow::LoadWindowClickFile(engine::GameObject* row) {
    if (!row) return;
    // The old mark is cleared before the new one is set. In this order a second click on the same
    // row leaves it marked; the reverse order would clear it.
    if (engine::GameObject* before = _currLoadFileButton.get()) SetChildActive(before, "active", false);
    _currLoadFileButton = row;
    SetChildActive(row, "active", true);
    if (auto* b = confirmButton.get()) b->SetInteractable(true);
}

void ModuleLoadWindow::LoadWindowClickLoad() {
    engine::GameObject* row = _currLoadFileButton.get();
    if (!row) return;
    // Copied before the load, so the reader may rebuild the rows without touching the name. The
    // window then closes whether the load succeeded or not.
    const std::string name = row->name();
    StartLoadFromFile(name);
    HideLoadWindow();
}

ProjectHalcyra::SaveDataPtr ModuleLoadWindow::ReadModuleFile(const std::string& fileName) {
    const ModuleFileKind kind = FileKind();
    const std::string folder = ModuleFolderPath(kind.folder);
    if (!IsPlainFileName(fileName) || folder.empty()) {
        ReportLoadFailure(fileName, "not one plain file name of an open project");
        return nullptr;
    }
    try {
        ProjectHalcyra::SaveDataPtr doc =
            ProjectHalcyra::LoadDataEngine::LoadFileViaAbsolutePath(fileName + kind.extension, folder);
        if (!doc) {
            ReportLoadFailure(fileName, "the file is missing");
            return nullptr;
        }
        // Set only after a successful read, so a missing or damaged file leaves the former
        // document in sData.
        sData = doc;
        return doc;
    } catch (const std::exception& ex) {
        ReportLoadFailure(fileName, ex.what());
        return nullptr;
    }
}

void ModuleLoadWindow::ReportLoadFailure(const std::string& fileName, const std::string& why) {
    const ModuleFileKind kind = FileKind();
    engine::Log::Error("[TAVREL] \"" + fileName + kind.extension + "\" could not be loaded: " + why);
    Notifications::Show(kind.loadFailedToast, Notifications::redColor);
}

void ModuleLoadWindow::ReportLoaded() { Notifications::Show(FileKind().loadedToast, Notifications::greenColor); }

}  // namespace Tavrel
