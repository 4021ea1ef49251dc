/*
 * Keeps the open project's identity and turns file names into paths under the project folder or
 * the program folder for the savedata engines. The static helpers take their base folder from the
 * save module held by the Engine singleton, so its paths must be set before they are used. Saving
 * collects module idents, builds a document and writes it; reading a project file goes the other
 * way and reports failures as text in the result instead of throwing. The name checks at the end
 * decide which names may become part of a path.
 */
#include "editor/project/save_module.h"

#include <algorithm>
#include <filesystem>

#include "editor/main/bd.h"
#include "editor/main/engine.h"
#include "editor/main/tavrel_clock.h"
#include "editor/modules/workspace_module.h"
#include "engine/core/log.h"
#include "engine/io/files.h"
#include "foundation/savedata/load_data_engine.h"
#include "foundation/savedata/save_data_engine.h"

namespace Tavrel {

using ProjectHalcyra::SaveData;
using ProjectHalcyra::SaveDataNodeParameters;
using ProjectHalcyra::SaveDataPtr;

YUVO_REGISTER(Tavrel::TavrelSaveModule) {
    type.Field("globalTavrelDataPath", &TavrelSaveModule::globalTavrelDataPath)
        .Field("projectPath", &TavrelSaveModule::projectPath)
        .Field("projectName", &TavrelSaveModule::projectName)
        .Field("projectCreator", &TavrelSaveModule::projectCreator)
        .Field("createDate", &TavrelSaveModule::createDate)
        .Method("SaveProject", &TavrelSaveModule::SaveProject);
}
YUVO_REGISTER(Tavrel::TavrelLoadModule) {}

namespace {

// Null while there is no Engine or it holds no save module; the two base functions below then
// return an empty string.
TavrelSaveModule* Identity() {
    Engine* e = Engine::Instance();
    return e ? e->saveModule.get() : nullptr;
}

// An empty sub means the base folder itself, so no trailing slash is added: "/p" and "" give "/p",
// "/p" and "Notes" give "/p/Notes".
std::string Folder(const std::string& base, const std::string& sub) { return sub.empty() ? base : base + "/" + sub; }

std::string ProjectBase() {
    TavrelSaveModule* m = Identity();
    return m ? m->projectPath : std::string();
}
std::string GlobalBase() {
    TavrelSaveModule* m = Identity();
    return m ? m->globalTavrelDataPath : std::string();
}

}  // namespace

std::string GeneralDateText(const engine::DateTime& t) { return engine::text::FormatDate(t, engine::text::kSaveDatePattern); }

void TavrelSaveModule::SaveFileInProject(const std::string& fileName, const std::string& projectFolder, const SaveData& data) {
    ProjectHalcyra::SaveDataEngine::SaveFileViaAbsolutePath(fileName, Folder(ProjectBase(), projectFolder), data);
}

void TavrelSaveModule::SaveFileInGlobalFolder(const std::string& fileName, const std::string& folder, const SaveData& data) {
    ProjectHalcyra::SaveDataEngine::SaveFileViaAbsolutePath(fileName, Folder(GlobalBase(), folder), data);
}

SaveDataPtr MakeProjectDocument(const std::string& creator, const std::string& createDate, const std::string& lastWriteDate,
                                const std::vector<std::string>& moduleIdents) {
    SaveDataPtr doc = SaveData::Create("TavrelProject");
    auto data = SaveDataNodeParameters::Create("Data");
    data->AddParameter("Creator", creator);
    data->AddParameter("CreateDate", createDate);
    data->AddParameter("LastWriteDate", lastWriteDate);
    doc->AddNode(data);
    // The idents are written as they come, duplicates included, so a caller that needs unique
    // entries must filter them first, as SaveProject does for the foreign ones.
    for (const std::string& ident : moduleIdents) {
        auto module = SaveDataNodeParameters::Create("Module");
        module->AddParameter("Ident", ident);
        doc->AddNode(module);
    }
    return doc;
}

void TavrelSaveModule::SaveProject() {
    std::vector<std::string> idents;
    if (BD* bd = BD::Instance())
        for (const ModuleBD& entry : bd->modulesBD)
            if (entry.enableInProject && entry.module.get()) idents.push_back(entry.module->moduleIdent);
    // A foreign ident already in the list is skipped, so it is not written twice: enabled A and C
    // with foreign X and A give A, C, X.
    for (const std::string& ident : foreignModuleIdents)
        if (std::find(idents.begin(), idents.end(), ident) == idents.end()) idents.push_back(ident);
    // createDate is passed through unchanged and only the last write date moves to the current
    // time.
    SaveDataPtr doc = MakeProjectDocument(projectCreator, createDate, GeneralDateText(Clock::Now()), idents);
    ProjectHalcyra::SaveDataEngine::SaveFileViaAbsolutePath(projectName + ".tvp", projectPath, *doc);
}

SaveDataPtr TavrelLoadModule::LoadFileInProjectFolder(const std::string& fileName, const std::string& projectFolder) {
    return ProjectHalcyra::LoadDataEngine::LoadFileViaAbsolutePath(fileName, Folder(ProjectBase(), projectFolder));
}

std::string TavrelLoadModule::SetAsideDamagedFileInProjectFolder(const std::string& fileName,
                                                                 const std::string& projectFolder) {
    const std::string from = Folder(ProjectBase(), projectFolder) + "/" + fileName;
    const std::string to = from + ".damaged";
    // The error_code overload reports a failed rename through ec instead of throwing, so the
    // caller gets an empty string and can go on.
    std::error_code ec;
    std::filesystem::rename(from, to, ec);
    if (ec) {
        engine::Log::Error("[TAVREL] \"" + fileName + "\" could not be set aside: " + ec.message());
        return {};
    }
    engine::Log::Warning("[TAVREL] the damaged \"" + fileName + "\" is kept as \"" + fileName + ".damaged\"");
    return to;
}

bool TavrelLoadModule::SaveFileIsExistInProjectFolder(const std::string& fileName, const std::string& projectFolder) {
    return engine::Files::FileExists(Folder(ProjectBase(), projectFolder) + "/" + fileName);
}

SaveDataPtr TavrelLoadModule::LoadFileInGlobalFolder(const std::string& fileName, const std::string& folder) {
    return ProjectHalcyra::LoadDataEngine::LoadFileViaAbsolutePath(fileName, Folder(GlobalBase(), folder));
}

bool TavrelLoadModule::SaveFileIsExistInGlobalFolder(const std::string& fileName, const std::string& folder) {
    return engine::Files::FileExists(Folder(GlobalBase(), folder) + "/" + fileName);
}

// Fields read before a failure stay filled, so callers must test ok() before using them.
ProjectFileInfo ReadProjectFile(const std::string& path) {
    ProjectFileInfo info;
    try {
        const auto slash = path.find_last_of('/');
        const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
        const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
        SaveDataPtr doc = ProjectHalcyra::LoadDataEngine::LoadFileViaAbsolutePath(file, folder);
        if (!doc) {
            info.error = "the project file is missing";
            return info;
        }
        auto data = doc->GetNode("Data");
        if (!data) {
            info.error = "the project file has no \"Data\"";
            return info;
        }
        info.creator = data->mainNodeData->GetParameterStringValue("Creator");
        info.createDate = data->mainNodeData->GetParameterStringValue("CreateDate");
        info.lastWriteDate = data->mainNodeData->GetParameterStringValue("LastWriteDate");
        // The parsed values are dropped: the calls are here to throw on a bad date, which the
        // catch below turns into the error. Callers can later parse both texts without a guard.
        engine::text::ParseDate(info.createDate);
        engine::text::ParseDate(info.lastWriteDate);
        for (const auto& node : doc->GetNodesList("Module"))
            info.moduleIdents.push_back(node->mainNodeData->GetParameterStringValue("Ident"));
    } catch (const std::exception& e) {
        info.error = e.what();
    }
    return info;
}

bool IsPlainFileName(const std::string& name) {
    if (name.find("..") != std::string::npos) return false;
    bool blank = true;
    for (char c : name) {
        // Where char is signed, bytes of non-ASCII letters are negative and would count as below
        // 0x20; the cast keeps them at 0x80 and up, so such names are accepted.
        const auto u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || u < 0x20 || u == 0x7F) return false;
        if (c != ' ') blank = false;
    }
    // An empty name never enters the loop, so blank is still true and it is refused.
    return !blank;
}

// The empty test comes first because front() on an empty string is undefined.
bool IsValidProjectName(const std::string& name) { return !name.empty() && name.front() != '.' && IsPlainFileName(name); }

}  // namespace Tavrel
