/*
 * Checks the tag list and the 32 layer names, both as read from `config/tags_and_layers.json` and
 * as changed at run time. The fixture points `Resources` at a scratch folder and resets the names,
 * and the settings are then read on first use. A test therefore writes the file before its first
 * query, or calls `Reload` to replace names already read. `LogCapture` collects the reports that
 * bad entries cause.
 */
#include "engine/core/tags_and_layers.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "tests/support/scratch_dir.h"

using namespace engine;

class TagsAndLayers : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetTerminalEnabled(false);
        std::filesystem::create_directories(dir / "config");
        Resources::SetAssetsFolder(dir.str());
        ResetTagsAndLayers();
    }
    void TearDown() override {
        // The assets folder and the names are process-wide, so they are put back for whichever
        // test runs next.
        Resources::SetAssetsFolder("");
        ResetTagsAndLayers();
    }
    void WriteSettings(const char* text) { std::ofstream(dir / "config/tags_and_layers.json") << text; }
    void Reload(const char* text) {
        WriteSettings(text);
        // Both steps are needed: the reset makes the names be read again, and the emptied cache
        // makes that read see the new text.
        Resources::ClearCache();
        ResetTagsAndLayers();
    }
    testing_support::ScratchDir dir;
    LogCapture log;
};

TEST_F(TagsAndLayers, ProjectFileAddsTagsAndNamesLayersUnnamedOnesStayUsable) {
    WriteSettings(R"({"tags": ["Enemy", "Player", "Item"],
                      "layers": {"3": "Player", "6": "Terrain", "7": "Enemy", "14": "Ground", "21": "Enemy Parts"}})");
    std::vector<std::string> expectedTags = {"Untagged", "Respawn", "Finish", "EditorOnly", "MainCamera",
                                             "Player", "GameController", "Enemy", "Item"};
    EXPECT_EQ(TagManager::tags(), expectedTags);  // "Player" is the engine's, listed once
    EXPECT_TRUE(TagManager::IsTagDefined("Enemy"));
    EXPECT_FALSE(TagManager::IsTagDefined("enemy"));

    struct Case {
        int layer;
        const char* name;
    };
    // Layer 8 is valid but unnamed, while 32 and -1 lie just outside the range; the three read
    // alike as an empty name. Layers 0, 2 and 5 keep the engine's names though the file does not
    // list them.
    const Case cases[] = {{0, "Default"}, {2, "Ignore Raycast"}, {3, "Player"}, {5, "UI"}, {6, "Terrain"},
                          {8, ""},        {14, "Ground"},        {21, "Enemy Parts"}, {31, ""}, {32, ""}, {-1, ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(LayerMask::LayerToName(c.layer), c.name) << c.layer;
        if (*c.name) {
            EXPECT_EQ(LayerMask::NameToLayer(c.name), c.layer) << c.name;
        }
    }
    EXPECT_EQ(LayerMask::NameToLayer(""), -1);  // unnamed layers are not found by name
    EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
    // An unknown name adds no bit: 16384 for layer 14 plus 128 for layer 7 gives 16512.
    EXPECT_EQ(LayerMask::GetMask({"Ground", "Enemy", "Nope"}), (1 << 14) | (1 << 7));
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
}

TEST_F(TagsAndLayers, BadEntriesAreReportedAndSkippedAndAMissingFileGivesTheEngineDefaults) {
    EXPECT_EQ(LayerMask::LayerToName(14), "");
    EXPECT_EQ(TagManager::tags().size(), 7u);
    EXPECT_TRUE(log.Lines().empty());
    // Names listed 0..31 without the empty ones: option 3 stands for layer 4, as 3 is unnamed.
    std::vector<int> listed;
    for (int i = 0; i < LayerMask::kLayerCount; ++i)
        if (!LayerMask::LayerToName(i).empty()) listed.push_back(i);
    EXPECT_EQ(listed, (std::vector<int>{0, 1, 2, 4, 5}));

    // Six entries are bad: the tag 5, the empty tag, layer "40" out of range, "x" not a number,
    // "10" with a number for a name, and "9 " with a trailing blank. The good "Door" and "9"
    // beside them still take effect.
    Reload(R"({"tags": ["Door", 5, ""], "layers": {"40": "Far", "x": "Bad", "10": 1, "9 ": "Sp", "9": "Items"}})");
    EXPECT_TRUE(TagManager::IsTagDefined("Door"));
    EXPECT_EQ(LayerMask::LayerToName(9), "Items");
    EXPECT_EQ(LayerMask::NameToLayer("Far"), -1);
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 6u);
    EXPECT_EQ(LayerMask::LayerToName(10), "");
    EXPECT_TRUE(log.ContainsPart("[TagsAndLayers] config/tags_and_layers: layer \"40\" needs a number 0..31"));

    Reload("{ damaged");
    EXPECT_EQ(TagManager::tags().size(), 7u);  // defaults, and the damage reported
    EXPECT_TRUE(log.ContainsPart("[Resources]"));

    // At run time.
    EXPECT_TRUE(LayerMask::SetLayerName(30, "Editor Floor"));
    EXPECT_EQ(LayerMask::NameToLayer("Editor Floor"), 30);
    EXPECT_FALSE(LayerMask::SetLayerName(32, "x"));
    // "Player" is among the engine's own tags, so it is refused as a duplicate. "Enemy" is new
    // again, since the damaged file left just the defaults.
    EXPECT_FALSE(TagManager::AddTag("Player"));
    EXPECT_TRUE(TagManager::AddTag("Enemy"));
}
