/*
 * Turns a level record into a save-data tree, then into XML text, and back, and checks that
 * nothing the text can hold is lost. SmallLevel supplies the record and Written produces its text;
 * the tests search that text or parse it with LoadDataEngine and hand the tree to
 * ReadLevelDocument. Comparing whole texts also covers fields that no single check names. The
 * damage tests edit the good text in place, so they depend on its exact spelling.
 */
#include "leveldesigner/level/level_document.h"

#include <gtest/gtest.h>

#include "foundation/savedata/load_data_engine.h"
#include "foundation/savedata/save_data_engine.h"
#include "leveldesigner/level/placed_object_record.h"

using namespace ProjectHalcyra;
using namespace Tavrel::LevelDesigner;

namespace {

// One cluster, one room with three layers, a terrain, a crate and a record
// of a template this build does not know.
LevelDocument SmallLevel() {
    // The tests below look for some of these values as exact text, among them the object id 2, the
    // camera position, the light colour and the write date. A change here needs the same change
    // there.
    LevelDocument l;
    l.technical.creator = "Ada Lovelace";
    l.technical.createDate = "03/07/2024 21:05:02";
    l.technical.lastWriteDate = "03/07/2024 21:05:02";
    l.technical.createObjId = 2;
    l.technical.edCameraPos = {1.0f, 5.0f, -3.0f};
    l.cameraPresets[2] = {true, {1.0f, 2.0f, 3.0f}, {0.0f, 90.0f, 0.0f}};
    l.levelIdent = "cellar";
    l.variables.push_back({"doorOpen", 1, "0"});
    l.clusters.push_back({"Cluster", true});
    GameSceneRecord room;
    room.name = "Room";
    room.ownerCluster = "Cluster";
    room.visible = true;
    room.globalLightColor = {1.0f, 0.5f, 0.0f, 1.0f};
    room.layers = {{"Props", true}, {"Hidden", false}};
    room.terrain = TerrainRecord{{0, 0, 0}, 513, 1024, {100, 30, 100}, 1, {"vexel_default"}, -1, -1};
    PlacedObjectRecord crate;
    crate.objName = "Crate";
    crate.pos = {1.234f, 0.0f, -7.5f};
    crate.rot = {0.0f, 270.0f, 0.0f};
    crate.layer = "Base Layer";
    crate.scenePath = "[INTERACTS]";
    room.objects.push_back(MakeGameObjectNode(crate));
    // Built key by key, since Flicker is not something MakeGameObjectNode writes from a record.
    // Rooms hold their objects as raw nodes, which is how such a key can survive a read.
    auto unknown = SaveDataNodeParameters::Create("GameObject");
    unknown->AddParameter("ObjName", "Chandelier");
    unknown->AddParameter("Flicker", "0.25");
    unknown->AddParameter("ScenePath", "[ENVIRONMENT]/[PROPS]");
    room.objects.push_back(unknown);
    l.scenes.push_back(room);
    return l;
}

std::string Written(const LevelDocument& l) { return SaveDataEngine::WriteToString(*BuildLevelDocument(l)); }

TEST(LevelDocument, WritesRoomLayersAndColoursInTheirForms) {
    const std::string xml = Written(SmallLevel());
    // The layer list is flattened into numbered key pairs that start at 1 and keep the list's
    // order.
    EXPECT_NE(xml.find("SceneLayersCount=\"2\" SceneLayer1=\"Props\" SceneLayerActive1=\"True\" "
                       "SceneLayer2=\"Hidden\" SceneLayerActive2=\"False\""),
              std::string::npos);
    // A channel of 0.5 is 127.5 of 255 and rounds up to 128, hex 80. The alpha of 1 does not
    // appear in the text.
    EXPECT_NE(xml.find("GlobalLightColor=\"#FF8000\""), std::string::npos);
    EXPECT_NE(xml.find("<Terrain "), std::string::npos);
    EXPECT_LT(xml.find("<Terrain "), xml.find("<GameObject "));
    EXPECT_NE(xml.find("<LevelVariables VarsCount=\"1\">"), std::string::npos);
}

TEST(LevelDocument, WriteReadWriteGivesTheSameFileButTheWriteDate) {
    const std::string first = Written(SmallLevel());
    // The two texts are compared, not the two records, because writing rounds: the crate's x of
    // 1.234 becomes 1.23 in the first text and stays 1.23 in the second.
    LevelDocument read = ReadLevelDocument(*LoadDataEngine::ReadFromString(first));
    EXPECT_EQ(read.technical.edCameraPos.z, -3.0f);
    EXPECT_EQ(read.technical.createObjId, 2);
    ASSERT_EQ(read.scenes.size(), 1u);
    EXPECT_EQ(read.scenes[0].layers.size(), 2u);
    ASSERT_TRUE(read.scenes[0].terrain);
    EXPECT_EQ(read.scenes[0].terrain->textureLayers, std::vector<std::string>{"vexel_default"});
    // The record of the unknown template is kept in its place after the crate, with its own keys
    // intact.
    ASSERT_EQ(read.scenes[0].objects.size(), 2u);
    EXPECT_EQ(read.scenes[0].objects[1]->GetParameterStringValue("Flicker"), "0.25");

    read.technical.lastWriteDate = "12/27/2026 01:30:00";
    const std::string second = Written(read);
    // The attribute name is part of the search because CreateDate holds the same value and must
    // stay as it was.
    const std::string oldDate = "LastWriteDate=\"03/07/2024 21:05:02\"";
    std::string expected = first;
    expected.replace(expected.find(oldDate), oldDate.size(), "LastWriteDate=\"12/27/2026 01:30:00\"");
    EXPECT_EQ(second, expected);
}

// A terrain whose count names more layers than it lists (a hand-edited or
// damaged file) reads only the layers it lists, so what it writes reads back
// to the very same file.
TEST(LevelDocument, ATerrainCountPastItsLayersReadsBackTheSameAfterAWrite) {
    LevelDocument l = SmallLevel();
    l.scenes[0].terrain->textureLayersCount = 10;  // one layer listed
    // Compares the second and third writes, so the mismatched count has already been through one
    // read. The count stays 10 while the list stays at one name; neither is adjusted to fit the
    // other.
    const std::string first = Written(ReadLevelDocument(*LoadDataEngine::ReadFromString(Written(l))));
    const LevelDocument again = ReadLevelDocument(*LoadDataEngine::ReadFromString(first));
    EXPECT_EQ(again.scenes[0].terrain->textureLayers, std::vector<std::string>{"vexel_default"});
    EXPECT_EQ(again.scenes[0].terrain->textureLayersCount, 10);
    EXPECT_EQ(Written(again), first);
}

TEST(LevelDocument, DamagedValuesAndMissingNodesAreReportedNotGuessed) {
    const std::string good = Written(SmallLevel());
    struct Case {
        const char* what;
        std::string from, to;
    };
    const Case cases[] = {
        {"a bad number", "CreateObjID=\"2\"", "CreateObjID=\"two\""},
        {"a bad vector", "EdCameraPos=\"(1.00, 5.00, -3.00)\"", "EdCameraPos=\"(1.00, 5.00\""},
        {"a bad colour", "GlobalLightColor=\"#FF8000\"", "GlobalLightColor=\"#GG8000\""},
        {"no technical node", "<Technical ", "<Technicall "},
    };
    for (const Case& c : cases) {
        std::string xml = good;
        // Guards the replace below: if the written form changed, find would give npos and replace
        // would throw out_of_range instead of naming the case.
        ASSERT_NE(xml.find(c.from), std::string::npos) << c.what;
        xml.replace(xml.find(c.from), c.from.size(), c.to);
        // Parsing stands outside the EXPECT_THROW, so the edited text must still parse and the
        // refusal has to come from ReadLevelDocument.
        SaveDataPtr doc = LoadDataEngine::ReadFromString(xml);
        EXPECT_THROW(ReadLevelDocument(*doc), LevelFileError) << c.what;
    }

    // Counts past the keys read no more than the keys there are.
    std::string xml = good;
    // 20 is the length of the searched text, quotes included. The new count still fits a 32-bit
    // integer, so it is no bad number; reading must be bounded by the keys, of which there are two
    // pairs.
    xml.replace(xml.find("SceneLayersCount=\"2\""), 20, "SceneLayersCount=\"2000000000\"");
    LevelDocument l = ReadLevelDocument(*LoadDataEngine::ReadFromString(xml));
    EXPECT_LE(l.scenes[0].layers.size(), 40u);
}

}  // namespace
