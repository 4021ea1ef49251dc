#pragma once
// The save and load windows that the workspace modules share. A module keeps
// its files in one folder of the open project with one extension; it derives
// a save window (the name window and its writer) and a load window (the list
// of its files, newest first, and its reader) and gives each the folder, the
// extension, the toasts and the work to write or read.
//
// Save window parts found by name: "Window/NAME/Input" (the name field) and
// "Window/NAME/Error" (shown when the name cannot be used or is taken). File
// row parts: "_name", "LastWriteDate/_value" and the mark "active".

#include <chrono>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/ui/selectable.h"
#include "editor/project/save_module.h"  // IsPlainFileName
#include "foundation/savedata/save_data.h"

namespace Tavrel {

class TavrelWorkspaceModule;

// The open project's folder of a module: projectPath + "/" + folder; "" while
// no project is open.
std::string ModuleFolderPath(const std::string& folder);

struct ModuleFileEntry {
    std::string name;  // without the extension
    std::chrono::system_clock::time_point lastWriteTime;
};
// The files NAME + extension directly in the folder (the only ones a reader
// opens by name), newest first, equal times by name. A missing folder gives none.
std::vector<ModuleFileEntry> ListModuleFiles(const std::string& folderPath, const std::string& extension);

// A file time as the user sees it: "HH:mm | dd.MM.yyyy", local time.
std::string FileTimeText(std::chrono::system_clock::time_point t);

// Where a module keeps its files and what its toasts say.
struct ModuleFileKind {
    std::string folder;     // below the project folder
    std::string extension;  // with its dot
    std::string savedToast;
    std::string saveFailedToast;
    std::string loadedToast;
    std::string loadFailedToast;
};

// The module whose hotkeys the windows switch: the editor's active module, or
// the module on the window's own object when none is active.
TavrelWorkspaceModule* WindowModule(engine::GameObject* windowOwner);

class ModuleSaveWindow : public engine::Behaviour {
    YUVO_COMPONENT(ModuleSaveWindow, engine::Behaviour)
public:
    static constexpr const char* kInputPath = "Window/NAME/Input";
    static constexpr const char* kErrorPath = "Window/NAME/Error";

    // The creator and creation date of the file in work; a load sets them, a
    // save fills the empty ones, a new piece of work forgets them.
    std::string fileCreator;
    std::string createDate;
    engine::Ref<engine::GameObject> saveWindow;

    ~ModuleSaveWindow() override = 0;

    // Empties the name, hides the error line, shows the window, module hotkeys off.
    void ShowSaveWindow();
    // Hides the window, module hotkeys on.
    void HideSaveWindow();
    // An empty name does nothing; a name that is not one plain file name, or
    // whose file exists, shows the error line and writes nothing.
    void SaveWindowClickConfirm();
    // The writer: fills the remembered creator and date, writes the module's
    // file under the name, rewrites the project file and says so. False (with
    // a red toast) when the name is not plain or the file cannot be written.
    bool StartSaveInFile(const std::string& fileName);
    void ForgetCreatorAndDate();

    virtual ModuleFileKind FileKind() const = 0;

protected:
    // The document to write, from the module's work.
    virtual ProjectHalcyra::SaveDataPtr BuildFile() = 0;
    // After a written file: the module takes the name as its file in work.
    virtual void FileSaved(const std::string& fileName) = 0;
};

class ModuleLoadWindow : public engine::Behaviour {
    YUVO_COMPONENT(ModuleLoadWindow, engine::Behaviour)
public:
    engine::Ref<engine::GameObject> loadWindow;
    engine::Ref<engine::ui::Button> confirmButton;
    engine::Ref<engine::GameObject> loadFilesContent;
    engine::Ref<engine::GameObject> loadFileFab;
    ProjectHalcyra::SaveDataPtr sData;  // the last file read
    engine::Ref<engine::GameObject> _currLoadFileButton;

    ~ModuleLoadWindow() override = 0;

    void ShowLoadWindow();
    // One row per file of the module's folder, newest first.
    void UpdateLoadWindow();
    // Hides the window, forgets the chosen row, confirm unusable, module hotkeys on.
    void HideLoadWindow();
    void LoadWindowClickFile(engine::GameObject* row);
    void LoadWindowClickLoad();
    // The reader; false when the file is missing or damaged (the work stays).
    virtual bool StartLoadFromFile(const std::string& fileName) = 0;

    virtual ModuleFileKind FileKind() const = 0;

protected:
    // Reads NAME + extension from the module's folder into sData; a missing
    // or unreadable file is reported (ReportLoadFailure) and gives none.
    ProjectHalcyra::SaveDataPtr ReadModuleFile(const std::string& fileName);
    // An error line and the red toast; nothing else changes.
    void ReportLoadFailure(const std::string& fileName, const std::string& why);
    // The toast of a finished load.
    void ReportLoaded();
};

}  // namespace Tavrel
