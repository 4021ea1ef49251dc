#pragma once
// A level on disk: Levels/NAME/NAME.level and Levels/NAME/TerrainsData/ROOM.raw.
// A save checks and builds everything before it writes anything; a load
// reads and checks every file before it hands anything back.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "leveldesigner/level/level_document.h"
#include "leveldesigner/terrain/terrain_data_file.h"

namespace Tavrel::LevelDesigner {

// A level or room name that is empty, holds "." or a path separator, or
// starts or ends with a blank: it would not name one plain file.
bool IsPlainLevelName(std::string_view name);

// The terrain of one room as the save sees it.
struct RoomTerrain {
    const TerrainSaveData* data = nullptr;
    bool isDirty = false;
};

struct LevelSaveResult {
    std::vector<std::string> terrainsWritten;  // room names
};

// Writes `level` as `levelName` in `levelsFolder`. `terrains` gives the
// terrain of each room that has one, by room name. Refuses (LevelFileError,
// nothing written) an unsafe level name, an unsafe or repeated room name, a
// room whose terrain has no data, or a document that cannot be written. The
// terrain file of a room is written when its terrain is marked changed or
// its file is missing; the files of rooms without a terrain are deleted.
// Raises engine::IoError when the folder cannot be written.
LevelSaveResult SaveLevelFiles(const std::filesystem::path& levelsFolder, std::string_view levelName,
                               const LevelDocument& level, const std::map<std::string, RoomTerrain>& terrains);

struct LoadedLevel {
    LevelDocument document;
    std::map<std::string, TerrainSaveData> terrains;  // by room name
};

// The sizes a terrain data file must have for a "Terrain" record: the
// heightmap resolution as a new terrain data takes it, the alphamap of a
// new terrain data, one weight per texture layer.
TerrainDataSizes ExpectedTerrainSizes(const TerrainRecord& terrain);

// Reads the level `levelName` of `levelsFolder` with the terrain data file
// of every room that has a terrain. Raises LevelFileError naming the first
// file that is missing or damaged.
LoadedLevel LoadLevelFiles(const std::filesystem::path& levelsFolder, std::string_view levelName);

}  // namespace Tavrel::LevelDesigner
