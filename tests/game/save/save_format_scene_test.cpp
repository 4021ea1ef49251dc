// The exact bytes of the two save documents, and what the reader makes of them.

#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/core/resources.h"
#include "foundation/components/game_trigger.h"
#include "foundation/savedata/load_data_engine.h"
#include "foundation/savedata/save_data_engine.h"
#include "tests/game/save/save_fixture.h"

namespace savetest {
namespace {

using SaveFormatTest = SaveSlotsTest;

TEST_F(SaveFormatTest, ANewGamesGlobalDocumentHasEveryNodeAndKeyInOrder) {
    EnterCellar();
    // Where a new game puts the player, with its clock started at 0.
    player->TeleportTo({24, 0, 32}, {0, 0, 0});
    // Entering the level took frames, so the clock is zeroed afterwards, just before the document
    // is built.
    provider->gameTime = 0;
    // The whole text is compared, so the order of keys, the two-space indent and the missing line
    // break at the end all count. The version is read from the application, so a new one does not
    // break the test. The bag writes its 5 active slots out of 7 cells, while the storage writes
    // all 3.
    const std::string expected =
        "<GLOBAL>\n"
        "  <Game Version=\"" + engine::Application::version() + "\" SaveDate=\"12/26/2026 23:40:05\" GameTime=\"0\" "
        "GameDifficult=\"0\" IsNewGamePlus=\"False\" CurrGamelLevelVexelSceneName=\"Cellar\" CurrGamelLevelName=\"\" "
        "CurrLevelScene=\"Stairs\" Music=\"none\" />\n"
        "  <AppGlobalVariables TotalVars=\"2\">\n"
        "    <AppGlobalVar Ident=\"total_game_saved\" Value=\"0\" />\n"
        "    <AppGlobalVar Ident=\"flashlight_picked\" Value=\"0\" />\n"
        "  </AppGlobalVariables>\n"
        "  <ProjectVars TotalVars=\"1\">\n"
        "    <GameGlobalVar Ident=\"door_code\" Value=\"\" />\n"
        "  </ProjectVars>\n"
        "  <PlayerMain Pos=\"(24.00, 0.00, 32.00)\" Rot=\"(0.00, 0.00, 0.00)\" CurrHP=\"50\" MaxHPBonus=\"0\" "
        "FlashlighEnabled=\"False\" />\n"
        "  <PlayerBattle CurrWeapon=\"null\" />\n"
        "  <BdDocuments DocCount=\"2\">\n"
        "    <Document DocIdent=\"letter\" DocEnabled=\"False\" />\n"
        "    <Document DocIdent=\"diary\" DocEnabled=\"False\" />\n"
        "  </BdDocuments>\n"
        "  <Bag ActiveSlots=\"5\">\n"
        "    <Slot Ident=\"null\" Count=\"0\" />\n"
        "    <Slot Ident=\"null\" Count=\"0\" />\n"
        "    <Slot Ident=\"null\" Count=\"0\" />\n"
        "    <Slot Ident=\"null\" Count=\"0\" />\n"
        "    <Slot Ident=\"null\" Count=\"0\" />\n"
        "  </Bag>\n"
        "  <Storage TotalSlots=\"3\">\n"
        "    <Slot Ident=\"null\" Count=\"0\" />\n"
        "    <Slot Ident=\"null\" Count=\"0\" />\n"
        "    <Slot Ident=\"null\" Count=\"0\" />\n"
        "  </Storage>\n"
        "</GLOBAL>";
    // Only builds the document and saves nothing, so total_game_saved is still 0.
    EXPECT_EQ(SaveDataEngine::WriteToString(*saver->BuildGlobalDocument()), expected);
}

TEST_F(SaveFormatTest, ALevelDocumentListsEveryRoomItsLayersAndOneRecordPerSaveComponent) {
    EnterCellar();
    Placed<GameTrigger>("Wire")->_entered = true;
    Placed("Crate")->value = 7;
    // The components come in scene order: the first has the key Count, the second Fuel.
    auto lamp = engine::GameObject::FindIncludingInactive("Lamp")->GetComponents<SavedCounter>();
    lamp[0]->value = 3;
    lamp[1]->value = 4;
    // Both Lamp records carry Count and Fuel because the two components fill one shared map.
    // Groups come out as enemies, game items, interacts, which is not their order in the scene.
    // The Crate names [GAME_ITEMS] as its parent, although it sits one level deeper under Crates.
    // The inactive Boiler room is written as well.
    const std::string expected =
        "<LEVEL>\n"
        "  <Variables TotalVars=\"1\">\n"
        "    <LevelVar Ident=\"boiler_fixed\" Value=\"0\" />\n"
        "  </Variables>\n"
        "  <LevelScene SceneName=\"Stairs\">\n"
        "    <SceneLayer LayerName=\"Base Layer\" LayerShow=\"True\" />\n"
        "    <SceneLayer LayerName=\"Night\" LayerShow=\"False\" />\n"
        "    <GameObject ObjectID=\"13\" Parent=\"[ENEMIES]\" Count=\"3\" Fuel=\"4\" />\n"
        "    <GameObject ObjectID=\"13\" Parent=\"[ENEMIES]\" Count=\"3\" Fuel=\"4\" />\n"
        "    <GameObject ObjectID=\"12\" Parent=\"[GAME_ITEMS]\" Count=\"7\" />\n"
        "    <GameObject ObjectID=\"11\" Parent=\"[INTERACTS]\" Entered=\"True\" />\n"
        "  </LevelScene>\n"
        "  <LevelScene SceneName=\"Boiler\">\n"
        "    <SceneLayer LayerName=\"Base Layer\" LayerShow=\"True\" />\n"
        "    <GameObject ObjectID=\"21\" Parent=\"[INTERACTS]\" Count=\"0\" />\n"
        "  </LevelScene>\n"
        "  <GameMap />\n"
        "</LEVEL>";
    // Needs the level to be loaded already, as it takes its rooms from there and gets no argument.
    SaveDataPtr doc = SaveGameModule::BuildLevelDocument();
    ASSERT_TRUE(doc);
    EXPECT_EQ(SaveDataEngine::WriteToString(*doc), expected);
}

TEST_F(SaveFormatTest, TheReaderGetsBackWhatTheWriterWrote) {
    EnterCellar();
    // The fraction .25 is exact in a float, so a difference would come from the text and not from
    // rounding.
    provider->gameTime = 4321.25f;
    common->gameDifficult = Common::GameDifficult::Hard;
    common->isNewGamePlus = true;
    vars->SetAppGlobalVarValue("total_game_saved", 3);
    // Holds characters that XML must escape in an attribute. A raw tab would come back as a space,
    // since XML normalises white space in attribute values.
    vars->SetProjectVarValue("door_code", "4 < 7 & \"tab\"\there");
    // Goes through text in memory only; the file on disk has its turn further down.
    SaveDataPtr doc = LoadDataEngine::ReadFromString(SaveDataEngine::WriteToString(*saver->BuildGlobalDocument()));
    ASSERT_TRUE(doc);
    // A reference into the document, so the document has to stay alive while it is used.
    const SaveDataNodeParameters& game = *doc->GetNode("Game")->mainNodeData;
    EXPECT_FLOAT_EQ(game.GetParameterFloatValue("GameTime"), 4321.25f);
    EXPECT_EQ(game.GetParameterIntValue("GameDifficult"), 1);
    EXPECT_TRUE(game.GetParameterBoolValue("IsNewGamePlus"));
    auto code = doc->GetNode("ProjectVars")->FindSubNodeViaNodeParameter("GameGlobalVar", "Ident", "door_code");
    ASSERT_TRUE(code);
    EXPECT_EQ(code->GetParameterStringValue("Value"), "4 < 7 & \"tab\"\there");

    // The slot summary the menus show comes from the same document on disk.
    ASSERT_TRUE(saver->SaveGame(1));
    SaveLoadSlot s = loadModule->GetSaveLoadSlotsData()[1];
    EXPECT_TRUE(s.haveData);
    EXPECT_FALSE(s.unreadable);
    EXPECT_EQ(s.vexelGameSceneName, "Cellar");
    EXPECT_EQ(s.saveDate, "12/26/2026 23:40:05");
    // Still the 3 set above: saving to the slot does not raise the counter by itself.
    EXPECT_EQ(s.totalGameSaved, 3);
    EXPECT_FLOAT_EQ(s.gameTime, 4321.25f);
    EXPECT_EQ(s.gameDifficultIndex, 1);
    EXPECT_TRUE(s.isNewGamePlus);
}

TEST_F(SaveFormatTest, TheBagAndTheStorageComeBackFromTheSlotAsTheirTemplates) {
    EnterCellar();
    auto* ammo = engine::Resources::InstantiateTemplate("GameItems/HandgunAmmo")->GetComponent<GameItem>();
    auto* key = engine::Resources::InstantiateTemplate("GameItems/KeyHouse")->GetComponent<GameItem>();
    // Slots count from 0, so the key in slot 5 needs a sixth active slot.
    bag->activeSlots = 6;
    bag->AddItemInBag(*ammo, 1, 17);
    bag->AddItemInBag(*key, 5, 1);
    storage->AddItemInStorage(*ammo, 2, 30);
    ASSERT_TRUE(saver->SaveGame(1));
    const std::string xml = SaveDataEngine::WriteToString(*saver->BuildGlobalDocument());
    // An empty slot keeps its place as a null record, so the ammunition stays at index 1. A filled
    // one names its template, HandgunAmmo, beside the ident.
    EXPECT_NE(xml.find("<Bag ActiveSlots=\"6\">\n    <Slot Ident=\"null\" Count=\"0\" />\n"
                       "    <Slot ObjName=\"HandgunAmmo\" Ident=\"ammo_handgun\" Count=\"17\" />\n"),
              std::string::npos)
        << xml;

    // Empties the bag and the storage in memory. Without it the checks after the load would pass
    // on the items still lying there.
    common->ResetGameStateToDefault();
    EXPECT_EQ(bag->activeSlots, 5);
    EXPECT_EQ(bag->GetItemInSlot(1), nullptr);
    EXPECT_EQ(storage->GetItemInSlot(2), nullptr);

    // Reads the global part of the slot only, which is where the bag and the storage are kept.
    loadModule->LoadGlobal(1);
    EXPECT_EQ(bag->activeSlots, 6);
    ASSERT_TRUE(bag->GetItemInSlot(1));
    EXPECT_EQ(bag->GetItemInSlot(1)->currStackCount, 17);
    ASSERT_TRUE(bag->GetItemInSlot(5));
    EXPECT_EQ(bag->GetItemInSlot(5)->ident, "key_house");
    ASSERT_TRUE(storage->GetItemInSlot(2));
    EXPECT_EQ(storage->GetItemInSlot(2)->currStackCount, 30);
}

}  // namespace
}  // namespace savetest

// The scene file sets the key by this name, as for the second counter on the Lamp. The count of
// loads is left out, so a scene cannot set it.
YUVO_REGISTER(savetest::SavedCounter) {
    type.Field("key", &savetest::SavedCounter::key).Field("value", &savetest::SavedCounter::value);
}
