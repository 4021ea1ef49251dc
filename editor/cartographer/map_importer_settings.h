#pragma once
// Settings of the import of maps into the game's assets. The importer runs
// outside the editor; here they are data only.

#include <string>
#include <vector>

#include "engine/core/game_object.h"

namespace Tavrel {

class MapImporterSettings {
public:
    // The map object an import copies for each file.
    engine::Ref<engine::GameObject> mapBaseForImport;
    std::string pathToImport = "Assets/[SCRIPTS]/GameMap/ImportedMaps/";
    // The room template and the element templates an import builds from.
    engine::Ref<engine::GameObject> roomFab;
    std::vector<engine::Ref<engine::GameObject>> mapElements;
};

}  // namespace Tavrel
