#pragma once
// The open project's identity and the shared file operations with which the
// editor writes and reads its documents in the project folder and in the
// program folder; the project file (<name>.tvp) itself.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/io/text_forms.h"
#include "foundation/savedata/save_data.h"

namespace Tavrel {

class TavrelSaveModule : public engine::Behaviour {
    YUVO_COMPONENT(TavrelSaveModule, engine::Behaviour)
public:
    std::string globalTavrelDataPath;
    std::string projectPath;
    std::string projectName;
    std::string projectCreator;
    std::string createDate;
    // Modules the project lists that this editor lacks: written back as they
    // were, so opening a project here never drops them from its file.
    std::vector<std::string> foreignModuleIdents;

    static void SaveFileInProject(const std::string& fileName, const std::string& projectFolder,
                                  const ProjectHalcyra::SaveData& data);
    static void SaveFileInGlobalFolder(const std::string& fileName, const std::string& folder,
                                       const ProjectHalcyra::SaveData& data);
    // Rewrites the project file from the identity and the catalogue flags.
    void SaveProject();
};

class TavrelLoadModule : public engine::Behaviour {
    YUVO_COMPONENT(TavrelLoadModule, engine::Behaviour)
public:
    static ProjectHalcyra::SaveDataPtr LoadFileInProjectFolder(const std::string& fileName, const std::string& projectFolder);
    static bool SaveFileIsExistInProjectFolder(const std::string& fileName, const std::string& projectFolder);
    static ProjectHalcyra::SaveDataPtr LoadFileInGlobalFolder(const std::string& fileName, const std::string& folder);
    static bool SaveFileIsExistInGlobalFolder(const std::string& fileName, const std::string& folder);
    // A project file that cannot be read is moved aside to "NAME.damaged", so
    // the next save writes a fresh file without destroying what was there.
    // Returns the new path, or "" when it could not be moved.
    static std::string SetAsideDamagedFileInProjectFolder(const std::string& fileName, const std::string& projectFolder);
};

// The project file's document: "Data" (creator, dates), then one "Module"
// per ident, in the order given.
ProjectHalcyra::SaveDataPtr MakeProjectDocument(const std::string& creator, const std::string& createDate,
                                                const std::string& lastWriteDate,
                                                const std::vector<std::string>& moduleIdents);

// What a project file says; `error` is set when it cannot be used.
struct ProjectFileInfo {
    std::string creator;
    std::string createDate;
    std::string lastWriteDate;
    std::vector<std::string> moduleIdents;
    std::string error;
    bool ok() const { return error.empty(); }
};
// Reads and checks a project file: readable XML with a "Data" node whose
// dates parse. A missing file is an error too.
ProjectFileInfo ReadProjectFile(const std::string& path);

// One plain file name: not empty or all blanks, no '/', '\', "..", or control
// character, so the file stays in the folder it is meant for.
bool IsPlainFileName(const std::string& name);

// A project name is one plain path component: not empty or all blanks, no
// '/', '\', "..", control character or leading '.'; inner blanks are fine.
bool IsValidProjectName(const std::string& name);

// The invariant general text of a time: "03/07/2024 14:05:09".
std::string GeneralDateText(const engine::DateTime& t);

}  // namespace Tavrel
