#pragma once
// The map file ".tvmap" in the project's "Maps": "MAP" with "Technical"
// (Creator, CreateDate, LocationName, GridScale), then one "Room" (Name,
// Pos) per room in canvas order with one "Element" (Name, Pos, Rot, Size,
// then the keys of the element's editor-record components) per element.

#include <string>

#include "editor/filewindows/module_file_windows.h"
#include "engine/math/vector.h"

namespace Tavrel {
class ModuleCartographer;
}

namespace Tavrel::Cartographer {

inline constexpr const char* kMapFolder = "Maps";
inline constexpr const char* kMapExtension = ".tvmap";

ModuleFileKind MapFileKind();

// Euler angles as the file stores them: each rounded to two decimals, then
// brought into [0, 360), so that -90 reads 270 and 359.999 reads 0.
engine::Vector3 NormalisedAngles(engine::Vector3 euler);

// The map in work as a document.
ProjectHalcyra::SaveDataPtr BuildMapFile(const ModuleCartographer& module, const std::string& creator,
                                         const std::string& createDate);

// Replaces the module's map with the document's; an element whose "Name" is
// no child of the element templates is skipped and logged. A "GridScale"
// that is not a positive number gives 10.
void ReadMapFile(ModuleCartographer& module, const ProjectHalcyra::SaveData& file);

// Registered as MapSaveModule and MapLoadModule: the Documents Editor's
// windows already carry the short names SaveModule and LoadModule.
class MapSaveModule : public ModuleSaveWindow {
    YUVO_COMPONENT(MapSaveModule, ModuleSaveWindow)
public:
    ModuleFileKind FileKind() const override { return MapFileKind(); }

protected:
    ProjectHalcyra::SaveDataPtr BuildFile() override;
    void FileSaved(const std::string& fileName) override;
};

class MapLoadModule : public ModuleLoadWindow {
    YUVO_COMPONENT(MapLoadModule, ModuleLoadWindow)
public:
    ModuleFileKind FileKind() const override { return MapFileKind(); }
    // Reads the file first; only a readable map replaces the one in work.
    bool StartLoadFromFile(const std::string& fileName) override;
};

using SaveModule = MapSaveModule;
using LoadModule = MapLoadModule;

}  // namespace Tavrel::Cartographer
