/*
 * Saves and loads a level folder: one .level file plus one .raw file per room with a terrain. A
 * save checks the names, builds the level text and terrain bytes in memory, then writes the
 * terrains, then the level file, and last deletes the terrain files of rooms without one. A load
 * reads the level file first, because its terrain records give the sizes each .raw file must have.
 * Document and terrain errors become LevelFileError.
 */
#include "leveldesigner/level/level_files.h"

#include <set>

#include "engine/io/files.h"
#include "engine/render/terrain.h"
#include "foundation/savedata/load_data_engine.h"
#include "foundation/savedata/save_data_engine.h"

namespace Tavrel::LevelDesigner {

namespace fs = std::filesystem;

bool IsPlainLevelName(std::string_view name) {
    if (name.empty() || name.front() == ' ' || name.back() == ' ') return false;
    for (char c : name) {
        // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative there
        // and pass for control characters. Refusing "." also rules out "..".
        if (c == '.' || c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20) return false;
    }
    return true;
}

namespace {

fs::path TerrainFile(const fs::path& levelFolder, const std::string& room) {
    return levelFolder / "TerrainsData" / (room + ".raw");
}

}  // namespace

LevelSaveResult SaveLevelFiles(const fs::path& levelsFolder, std::string_view levelName, const LevelDocument& level,
                               const std::map<std::string, RoomTerrain>& terrains) {
    if (!IsPlainLevelName(levelName)) throw LevelFileError("level name is not a plain name: " + std::string(levelName));
    std::set<std::string> rooms;
    for (const GameSceneRecord& s : level.scenes) {
        // Asked of rooms without a terrain too, since their names build the paths deleted at the
        // end.
        if (!IsPlainLevelName(s.name)) throw LevelFileError("room name is not a plain name: " + s.name);
        // Rooms of the same name would share one .raw file.
        if (!rooms.insert(s.name).second) throw LevelFileError("two rooms are named " + s.name);
        if (s.terrain) {
            auto t = terrains.find(s.name);
            if (t == terrains.end() || !t->second.data)
                throw LevelFileError("the terrain of room " + s.name + " has no data");
        }
    }

    // Everything is built before the first byte is written.
    std::string xml;
    try {
        xml = ProjectHalcyra::SaveDataEngine::WriteToString(*BuildLevelDocument(level));
    } catch (const ProjectHalcyra::SaveDataError& e) {
        throw LevelFileError(std::string("level cannot be written: ") + e.what());
    }
    const std::string name(levelName);
    const fs::path folder = levelsFolder / name;
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> terrainBytes;
    for (const GameSceneRecord& s : level.scenes) {
        if (!s.terrain) continue;
        const RoomTerrain& t = terrains.at(s.name);
        // An unchanged terrain is skipped only if its file is there, so the first save under a new
        // level name writes unchanged terrains as well.
        if (!t.isDirty && engine::Files::FileExists(TerrainFile(folder, s.name))) continue;
        try {
            terrainBytes.emplace_back(s.name, EncodeTerrainSaveData(*t.data));
        } catch (const std::invalid_argument& e) {
            throw LevelFileError("the terrain of room " + s.name + " cannot be written: " + e.what());
        }
    }

    engine::Files::CreateDirectories(folder / "TerrainsData");
    LevelSaveResult result;
    for (const auto& [room, bytes] : terrainBytes) {
        engine::WriteFileAtomic(TerrainFile(folder, room),
                                std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        result.terrainsWritten.push_back(room);
    }
    // Comes after the terrain files, so if one of them fails to write, the previous level file is
    // still in place.
    engine::WriteFileAtomic(folder / (name + ".level"), xml);
    for (const GameSceneRecord& s : level.scenes)
        if (!s.terrain) engine::Files::DeleteFile(TerrainFile(folder, s.name));
    return result;
}

TerrainDataSizes ExpectedTerrainSizes(const TerrainRecord& terrain) {
    engine::TerrainData fresh;
    // The resolution is read back below instead of copied, as the setter may adjust it. The
    // alphamap sizes are those of a new terrain data.
    fresh.SetHeightmapResolution(terrain.heightmapResolution);
    return {fresh.heightmapResolution(), fresh.alphamapHeight(), fresh.alphamapWidth(),
            std::max(terrain.textureLayersCount, 0)};
}

LoadedLevel LoadLevelFiles(const fs::path& levelsFolder, std::string_view levelName) {
    if (!IsPlainLevelName(levelName)) throw LevelFileError("level name is not a plain name: " + std::string(levelName));
    const std::string name(levelName);
    const fs::path folder = levelsFolder / name;
    LoadedLevel out;
    try {
        ProjectHalcyra::SaveDataPtr doc =
            ProjectHalcyra::LoadDataEngine::LoadFileViaAbsolutePath(name + ".level", folder.string());
        // A null document stands for a missing file. This error is not a SaveDataError, so it
        // passes the catch below.
        if (!doc) throw LevelFileError("level file is missing: " + (folder / (name + ".level")).string());
        out.document = ReadLevelDocument(*doc);
    } catch (const ProjectHalcyra::SaveDataError& e) {
        throw LevelFileError(std::string("level file cannot be read: ") + e.what());
    }
    for (const GameSceneRecord& s : out.document.scenes) {
        if (!s.terrain) continue;
        // The name comes from the file here and is about to become part of a path.
        if (!IsPlainLevelName(s.name)) throw LevelFileError("room name is not a plain name: " + s.name);
        try {
            out.terrains[s.name] = ReadTerrainDataFile(TerrainFile(folder, s.name), ExpectedTerrainSizes(*s.terrain));
        } catch (const TerrainFileError& e) {
            throw LevelFileError("room " + s.name + ": " + e.what());
        }
    }
    return out;
}

}  // namespace Tavrel::LevelDesigner
