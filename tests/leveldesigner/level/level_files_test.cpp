/*
 * Saves whole levels to a scratch folder and loads them back, checking which files are written,
 * left alone, deleted or refused. A level lives in a folder of its own name, with a .level file
 * for the document and TerrainsData/<room>.raw for a room's terrain. The document holds the
 * terrain records, while the height and splat arrays travel beside it in a map keyed by room name.
 * Each map entry pairs a pointer to the data with a mark that asks for a rewrite.
 */
#include "leveldesigner/level/level_files.h"

#include <gtest/gtest.h>

#include <chrono>

#include "engine/io/files.h"
#include "tests/support/scratch_dir.h"

using namespace Tavrel::LevelDesigner;
namespace fs = std::filesystem;

namespace {

GameSceneRecord Room(std::string name, bool withTerrain) {
    GameSceneRecord r;
    r.name = std::move(name);
    r.ownerCluster = "Cluster";
    if (withTerrain) r.terrain = TerrainRecord{{}, 33, 1024, {10, 5, 10}, 1, {"vexel_default"}, -1, -1};
    return r;
}

// The arrays must have the lengths that sizes implies: 33 x 33 = 1089 heights and 512 x 512 x 1
// splat values. The 33 and the single layer also match the terrain record made by Room.
TerrainSaveData Flat(float h) {
    TerrainSaveData d;
    d.sizes = {33, 512, 512, 1};
    d.heightData.assign(33 * 33, h);
    d.splatData.assign(512 * 512, 1.0f);
    return d;
}

class LevelFilesTest : public ::testing::Test {
protected:
    testing_support::ScratchDir dir;
    // Paths are inside the Cellar folder, so the tests that use this save under that level name.
    fs::path Level(const char* name) { return dir / "Cellar" / name; }
};

TEST_F(LevelFilesTest, SavedLevelLoadsBackAndUntouchedTerrainsAreNotRewritten) {
    LevelDocument level;
    level.clusters.push_back({"Cluster", true});
    level.scenes = {Room("Hall", true), Room("Attic", false)};
    const TerrainSaveData hall = Flat(0.3f);
    // No save has made the folder yet, and the stale file needs it.
    engine::Files::CreateDirectories(dir / "Cellar" / "TerrainsData");
    engine::WriteFileAtomic(Level("TerrainsData/Attic.raw"), "old");  // the attic lost its terrain

    // Hall is written because it is marked. Attic has no terrain record any more, so the save
    // deletes its leftover file.
    LevelSaveResult first = SaveLevelFiles(dir.path(), "Cellar", level, {{"Hall", {&hall, true}}});
    EXPECT_EQ(first.terrainsWritten, std::vector<std::string>{"Hall"});
    EXPECT_TRUE(engine::Files::FileExists(Level("Cellar.level")));
    EXPECT_FALSE(engine::Files::FileExists(Level("TerrainsData/Attic.raw")));

    // Moving the file time back a day makes a rewrite visible even when both saves fall within one
    // tick of the file clock.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
    fs::last_write_time(Level("TerrainsData/Hall.raw"), old);
    LevelSaveResult second = SaveLevelFiles(dir.path(), "Cellar", level, {{"Hall", {&hall, false}}});
    EXPECT_TRUE(second.terrainsWritten.empty());
    EXPECT_EQ(fs::last_write_time(Level("TerrainsData/Hall.raw")), old);

    // A terrain whose file went missing is written whatever its mark.
    fs::remove(Level("TerrainsData/Hall.raw"));
    EXPECT_EQ(SaveLevelFiles(dir.path(), "Cellar", level, {{"Hall", {&hall, false}}}).terrainsWritten.size(), 1u);

    LoadedLevel loaded = LoadLevelFiles(dir.path(), "Cellar");
    ASSERT_EQ(loaded.document.scenes.size(), 2u);
    // Must come before the lookup below, because operator[] on a map would insert an empty terrain
    // for a missing room.
    ASSERT_EQ(loaded.terrains.count("Hall"), 1u);
    EXPECT_EQ(loaded.terrains["Hall"].heightData, hall.heightData);
}

TEST_F(LevelFilesTest, RefusedSaveWritesNothingAndKeepsTheLevelThatWasThere) {
    LevelDocument good;
    good.scenes = {Room("Hall", false)};
    SaveLevelFiles(dir.path(), "Cellar", good, {});
    const std::string before = engine::Files::ReadAllText(Level("Cellar.level"));

    // One height short: 1088 values where the sizes call for 1089.
    TerrainSaveData wrongSize = Flat(0.3f);
    wrongSize.heightData.pop_back();
    struct Case {
        const char* what;
        std::string levelName;
        std::vector<GameSceneRecord> rooms;
        std::map<std::string, RoomTerrain> terrains;
    };
    // The cases break one thing at a time: the level name, the room names or the terrain data. All
    // have to be refused before the first write, since the loop checks that the disk is unchanged.
    const Case cases[] = {
        {"a dotted level name", "Cellar.old", {Room("Hall", false)}, {}},
        {"a level name leaving the folder", "../Cellar", {Room("Hall", false)}, {}},
        {"an empty level name", "", {Room("Hall", false)}, {}},
        {"a repeated room name", "Cellar", {Room("Hall", false), Room("Hall", false)}, {}},
        {"a room name leaving the folder", "Cellar", {Room("../../x", false)}, {}},
        {"a terrain without data", "Cellar", {Room("Hall", true)}, {}},
        {"a terrain of other sizes", "Cellar", {Room("Hall", true)}, {{"Hall", {&wrongSize, true}}}},
    };
    for (const Case& c : cases) {
        LevelDocument level;
        // Makes this document differ from the saved one. Without it, a refused save that had still
        // rewritten the file could leave the same text and go unnoticed.
        level.technical.creator = "someone else";
        level.scenes = c.rooms;
        EXPECT_THROW(SaveLevelFiles(dir.path(), c.levelName, level, c.terrains), LevelFileError) << c.what;
        EXPECT_EQ(engine::Files::ReadAllText(Level("Cellar.level")), before) << c.what;
        EXPECT_FALSE(engine::Files::FileExists(Level("TerrainsData/Hall.raw"))) << c.what;
    }
    // From Cellar/TerrainsData the room name "../../x" leads up to the scratch folder itself, so
    // that is where a stray x.raw would land.
    EXPECT_FALSE(fs::exists(dir / "x.raw"));
    EXPECT_FALSE(fs::exists(dir / "Cellar.old"));
}

TEST_F(LevelFilesTest, LoadOfAMissingOrDamagedFileIsRefused) {
    LevelDocument level;
    level.scenes = {Room("Hall", true)};
    const TerrainSaveData hall = Flat(0.5f);
    SaveLevelFiles(dir.path(), "Cellar", level, {{"Hall", {&hall, true}}});

    // Read before the loop damages anything, so the cut case is the first 300 bytes of a real
    // terrain file and not arbitrary data.
    const std::vector<std::uint8_t> raw = engine::Files::ReadAllBytes(Level("TerrainsData/Hall.raw"));
    struct Case {
        const char* what;
        fs::path file;
        std::string bytes;  // empty: the file is removed
    };
    const Case cases[] = {
        {"a cut terrain file", "TerrainsData/Hall.raw", std::string(raw.begin(), raw.begin() + 300)},
        {"a missing terrain file", "TerrainsData/Hall.raw", ""},
        {"a level file that is no document", "Cellar.level", "<LEVEL><Technical"},
        {"a missing level file", "Cellar.level", ""},
    };
    for (const Case& c : cases) {
        // Repairs what the previous case broke. The mark has to be true: a cut Hall.raw still
        // exists, so an unmarked save would leave it cut and later cases could fail for the wrong
        // reason.
        SaveLevelFiles(dir.path(), "Cellar", level, {{"Hall", {&hall, true}}});
        if (c.bytes.empty())
            fs::remove(Level(c.file.c_str()));
        else
            engine::WriteFileAtomic(Level(c.file.c_str()), c.bytes);
        // Errors of the terrain file and of the document parser both have to reach the caller as
        // LevelFileError.
        EXPECT_THROW(LoadLevelFiles(dir.path(), "Cellar"), LevelFileError) << c.what;
    }
    EXPECT_THROW(LoadLevelFiles(dir.path(), "../Cellar"), LevelFileError);
}

}  // namespace
