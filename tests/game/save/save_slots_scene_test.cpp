// Saving into a slot, listing the slots, Continue, and the load road.

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/core/time.h"
#include "game/audio/audio_player.h"
#include "engine/io/atomic_file.h"
#include "foundation/components/game_trigger.h"
#include "foundation/savedata/load_data_engine.h"
#include "foundation/savedata/save_data_engine.h"
#include "game/save/slot_folders.h"
#include "game/ui/game_ui.h"
#include "game/ui/pause_holds.h"
#include "tests/game/save/save_fixture.h"
#include "tests/support/killed_child.h"

namespace savetest {
namespace {

using Names = std::vector<std::string>;

// Adds to the save fixture the resets of static state and the helpers that look at slots from
// outside: one drives a load to its end, one reads a single value straight from a slot's file, one
// lists the save root.
class SlotsTest : public SaveSlotsTest {
protected:
    // The swap switches and the pause holds are static and outlive a test, so one that stops at a
    // failed ASSERT would pass its forced renames or its pause on to the next. They are reset
    // here, before the base class takes the scene down.
    void TearDown() override {
        SlotFolders::SetForceTwoRenames(false);
        SlotFolders::SetSwapStepHook(nullptr);
        PauseHolds::ReleaseAll();
        SaveSlotsTest::TearDown();
    }
    // Loads the slot as Continue and the load window do, to the end of the road.
    void LoadSlot(int slot) {
        // The slot to load is handed over through this field, so it must be set before the start
        // call. A failed ASSERT below leaves only this helper; the calling test goes on to its own
        // checks.
        loadModule->slotForLoad = slot;
        ASSERT_TRUE(loadModule->StartLoadSaveGameProcess());
        ASSERT_TRUE(StepUntilIdle());
    }
    // Reads the time from the slot's file without loading the game, so the running state stays
    // untouched. A file that cannot be read gives -1, which fails the comparison with 100 or 200
    // instead of crashing on a null document.
    float SavedGameTime(int slot) {
        SaveDataPtr doc = LoadDataEngine::LoadFileViaAbsolutePath("global.asset", Slot(slot).string());
        return doc ? doc->GetNode("Game")->mainNodeData->GetParameterFloatValue("GameTime") : -1;
    }
    // Lists files as well as folders directly under the root, so a staging or set-aside folder
    // that a save leaves behind changes the result.
    Names RootEntries() {
        Names out;
        for (const auto& e : std::filesystem::directory_iterator(engine::Paths::GameSaveRoot()))
            out.push_back(e.path().filename().string());
        // Directory iteration has no promised order, and the tests compare whole lists.
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(SlotsTest, ANewGamesAutosaveLeavesTheGlobalFileAndTheCurrentLevelFileOnly) {
    EnterCellar();
    ASSERT_TRUE(saver->SaveGame(0));
    // The slot gets both files, while folder 1000, the working folder of the running game, holds
    // level files alone: global state is written at a save and has no copy there.
    EXPECT_EQ(FileNames(Slot(0)), (Names{"Cellar.asset", "global.asset"}));
    EXPECT_EQ(FileNames(Slot(1000)), (Names{"Cellar.asset"}));
    EXPECT_EQ(RootEntries(), (Names{"data0", "data1", "data1000", "data2", "data3"})) << "no staging folder is left";
}

TEST_F(SlotsTest, ASaveReplacesTheSlotsFilesWholeAndKeepsItsSubFolders) {
    // Both ways of putting the new folder in place must give the same result. The exchange swaps
    // two folders in one step; the other way sets the old one aside first and then renames the new
    // one.
    for (bool twoRenames : {false, true}) {
        SCOPED_TRACE(twoRenames ? "two renames" : "exchange");
        SlotFolders::SetForceTwoRenames(twoRenames);
        EnterCellar();
        // Put into the slot and not into the working folder, so it is no part of the new save and
        // has to vanish with the old files. The shots folder is not part of the save either, yet
        // must be carried over.
        engine::Files::WriteAllText(Slot(2) / "Mall.asset", "<LEVEL />");
        engine::Files::CreateDirectories(Slot(2) / "shots");
        engine::Files::WriteAllText(Slot(2) / "shots" / "a.png", "png");
        ASSERT_TRUE(saver->SaveGame(2));
        EXPECT_EQ(FileNames(Slot(2)), (Names{"Cellar.asset", "global.asset"})) << "the stray level file is gone";
        EXPECT_EQ(engine::Files::ReadAllText(Slot(2) / "shots" / "a.png"), "png");
        EXPECT_EQ(RootEntries(), (Names{"data0", "data1", "data1000", "data2", "data3"}));
    }
}

TEST_F(SlotsTest, ASaveThatCannotBeWrittenLeavesTheOldSlotAndSaysSo) {
    EnterCellar();
    // This save, with time 100, is the baseline for both cases. The failing saves try to write
    // 200, so a 100 read back afterwards proves that the old file is still in place.
    provider->gameTime = 100;
    ASSERT_TRUE(saver->SaveGame(1));
    provider->gameTime = 200;
    struct Case {
        const char* name;
        std::function<void()> arm;
    } cases[] = {
        {"the global file fails", [] {
             engine::SetAtomicWriteFaultHook([](engine::AtomicWriteStage s, const std::filesystem::path& p) {
                 // Returning true makes the write fail at this stage, when the temporary file is
                 // complete but does not yet bear its final name. The other files of the save are
                 // let through.
                 return s == engine::AtomicWriteStage::TempSynced && p.filename() == "global.asset";
             });
         }},
        {"the swap fails after setting the old slot aside", [] {
             // The step hooked below lies between the two renames, so that way of swapping has to
             // be forced.
             SlotFolders::SetForceTwoRenames(true);
             SlotFolders::SetSwapStepHook([](SlotFolders::SwapStep s) {
                 // At this moment the slot's own name is vacant. The save has to move the old
                 // folder back itself, because the checks run without a new Start that could
                 // recover it.
                 if (s == SlotFolders::SwapStep::OldSetAside) throw std::runtime_error("disk gone");
             });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases log the same failure line; without this the line from the first would satisfy
        // the check in the second.
        log.Clear();
        c.arm();
        EXPECT_FALSE(saver->SaveGame(1));
        // The faults are disarmed before the checks and before the next case, which would
        // otherwise fail at the global file and never reach its swap.
        engine::SetAtomicWriteFaultHook(nullptr);
        SlotFolders::SetSwapStepHook(nullptr);
        SlotFolders::SetForceTwoRenames(false);
        EXPECT_TRUE(log.ContainsPart("[Save Module] save into slot 1 failed"));
        EXPECT_EQ(FileNames(Slot(1)), (Names{"Cellar.asset", "global.asset"}));
        EXPECT_FLOAT_EQ(SavedGameTime(1), 100);
        EXPECT_EQ(RootEntries(), (Names{"data0", "data1", "data1000", "data2", "data3"}));
    }
}

// A save killed at its worst moments: while writing the new global file, and
// between the two renames. The slot reads afterwards (the old or the new
// save, whole), and the next start tidies up.
TEST_F(SlotsTest, AWriterKilledMidSaveLeavesASlotThatLoads) {
    // The two moments lie on either side of the point of decision. With the global file half
    // written no swap has begun, so the old save stays. Once the old slot is set aside the staging
    // folder is already complete, so recovery finishes the swap and the new save counts.
    enum class At { GlobalHalfWritten, OldSetAside };
    struct Case {
        At at;
        float expectTime;  // old 100, new 200
    } cases[] = {{At::GlobalHalfWritten, 100}, {At::OldSetAside, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at == At::OldSetAside ? "between the renames" : "global half written");
        EnterCellar();
        provider->gameTime = 100;
        ASSERT_TRUE(saver->SaveGame(3));
        provider->gameTime = 200;
        // The save runs in a child that is killed while parked inside a hook, so no cleanup code
        // of the save gets to run. What the checks below see is what the child left on disk.
        ASSERT_TRUE(testing_support::KillChildWhenParked([&](const testing_support::Park& park) {
            engine::SetAtomicWriteFaultHook([&](engine::AtomicWriteStage s, const std::filesystem::path& p) {
                if (c.at == At::GlobalHalfWritten && s == engine::AtomicWriteStage::TempWritten &&
                    p.filename() == "global.asset")
                    park();
                // False lets the write go on. In the second case the global file has to be written
                // in full, or the save would never come to its renames.
                return false;
            });
            SlotFolders::SetForceTwoRenames(true);
            SlotFolders::SetSwapStepHook([&](SlotFolders::SwapStep s) {
                if (c.at == At::OldSetAside && s == SlotFolders::SwapStep::OldSetAside) park();
            });
            saver->SaveGame(3);
        })) << "the child never reached the moment";

        saver->Start();  // the next start of the program
        EXPECT_EQ(RootEntries(), (Names{"data0", "data1", "data1000", "data2", "data3"}));
        // Checked in the file first and through a real load afterwards, so a failure shows whether
        // recovery kept the wrong save or the load misread the right one.
        EXPECT_FLOAT_EQ(SavedGameTime(3), c.expectTime);
        EXPECT_EQ(loadModule->GetLastWriteSlotForContinue(), 3);
        LoadSlot(3);
        EXPECT_NEAR(provider->gameTime, c.expectTime, 0.1f);
    }
}

TEST_F(SlotsTest, ALoadRestoresGlobalPlayerAndLevelStateAndRefillsTheWorkingFolder) {
    EnterCellar();
    provider->gameTime = 321.5f;
    common->gameDifficult = Common::GameDifficult::Hard;
    common->isNewGamePlus = true;
    vars->SetAppGlobalVarValue("flashlight_picked", 1);
    vars->SetProjectVarValue("door_code", "0451");
    bd->gameDocuments[1].enabled = true;
    player->currHp = 17.5f;
    player->maxHpBonus = 10;
    player->TeleportTo({3, 0, -4}, {0, 135, 0});
    loader->currGameLevel->SetVariableValue("boiler_fixed", 1);
    LevelSceneOf(Room("Stairs"))->SwitchSceneLayer("Night", true);
    Placed<GameTrigger>("Wire")->_entered = true;
    Placed("Crate")->value = 7;
    // Two components of the same type sit on one object and can be told apart only by their order
    // and key. The different values 3 and 4 would show a mix-up.
    auto lamp = engine::GameObject::FindIncludingInactive("Lamp")->GetComponents<SavedCounter>();
    lamp[0]->value = 3;
    lamp[1]->value = 4;
    Placed("Valve")->value = 9;
    ASSERT_TRUE(saver->SaveGame(2));
    // A level left earlier in the play-through travels with the slot.
    engine::Files::WriteAllText(Slot(1000) / "Attic.asset", "<LEVEL />");
    // The first save came before Attic existed, so a second one is needed to take the file from
    // the working folder into the slot.
    ASSERT_TRUE(saver->SaveGame(2));
    // Written after the last save, so the working folder has it and the slot does not. The load
    // must empty the folder before refilling it; merely copying the slot's files over it would
    // leave Stray in the list checked below.
    engine::Files::WriteAllText(Slot(1000) / "Stray.asset", "<LEVEL />");

    // Paused by a window, then loaded from it.
    PauseHolds::Take(PauseHold::Menu);
    // The comparison of log lines at the end is exact, so lines from before this load must not be
    // in it.
    log.Clear();
    LoadSlot(2);

    EXPECT_NEAR(provider->gameTime, 321.5f, 0.1f) << "restored, then a frame of play";
    EXPECT_EQ(common->gameDifficult, Common::GameDifficult::Hard);
    EXPECT_TRUE(common->isNewGamePlus);
    EXPECT_EQ(vars->GetAppGlobalVarIntValue("flashlight_picked"), 1);
    EXPECT_EQ(vars->GetProjectVarStringValue("door_code"), "0451");
    EXPECT_FALSE(bd->gameDocuments[0].enabled);
    EXPECT_TRUE(bd->gameDocuments[1].enabled);
    EXPECT_FLOAT_EQ(player->currHp, 17.5f);
    EXPECT_FLOAT_EQ(player->maxHpBonus, 10);
    EXPECT_NEAR(player->transform()->position().x, 3, 1e-3);
    EXPECT_NEAR(player->transform()->position().z, -4, 1e-3);
    EXPECT_NEAR(player->transform()->eulerAngles().y, 135, 1e-2);
    EXPECT_TRUE(player->gameObject()->activeSelf());
    ASSERT_TRUE(provider->currLevelScene);
    EXPECT_EQ(provider->currLevelScene->gameObject()->name(), "Stairs");
    // The level is a fresh copy of the scene, restored from the slot.
    EXPECT_EQ(loader->currGameLevel->GetVariableIntValue("boiler_fixed"), 1);
    EXPECT_TRUE(LevelSceneOf(Room("Stairs"))->FindLayer("Night")->show);
    EXPECT_TRUE(Placed<GameTrigger>("Wire")->_entered);
    EXPECT_FALSE(engine::GameObject::FindIncludingInactive("Wire")->activeSelf()) << "a spent trigger stays off";
    EXPECT_EQ(Placed("Crate")->value, 7) << "one sub-group deep";
    // Looked up again because the load replaced the level; the two pointers taken before the save
    // belong to the former copy.
    lamp = engine::GameObject::FindIncludingInactive("Lamp")->GetComponents<SavedCounter>();
    EXPECT_EQ(lamp[0]->value, 3);
    EXPECT_EQ(lamp[1]->value, 4) << "both save components of one object";
    EXPECT_EQ(Placed("Valve")->value, 9) << "an object of an inactive room";

    EXPECT_EQ(FileNames(Slot(1000)), (Names{"Attic.asset", "Cellar.asset"}));
    EXPECT_NEAR(provider->timeForInterstitialAd, 120, 0.1f);
    // The load was started under a menu hold. It has to let go of that hold itself, or the
    // restored game would stand still with time stopped and hotkeys off.
    EXPECT_FALSE(PauseHolds::AnyHeld());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
    EXPECT_TRUE(Common::hotkeysWork);
    // Compares the whole list and its order: global, player and level data, then the closing line.
    // A step that is skipped, repeated or moved fails here.
    EXPECT_EQ(LinesWith("[Load Module]"), (Names{"[Load Module] Global data complete succesfull!",
                                                 "[Load Module] Player data complete succesfull!",
                                                 "[Load Module] Level data complete succesfull!",
                                                 "[Load Module] Complete load game from save slot: 2"}));
}

TEST_F(SlotsTest, ASlotWithoutItsLevelFileGivesTheAuthoredLevelWithTheSavedPlayer) {
    EnterCellar();
    Placed("Crate")->value = 7;
    player->currHp = 20;
    ASSERT_TRUE(saver->SaveGame(1));
    // The player's state is in the global file and the crate's in the level file, so this parts
    // the two: hp 20 comes back, while the crate falls from 7 to its authored 0.
    engine::Files::DeleteFile(Slot(1) / "Cellar.asset");
    LoadSlot(1);
    EXPECT_EQ(Placed("Crate")->value, 0);
    EXPECT_FLOAT_EQ(player->currHp, 20);
    // The save had left Cellar.asset in the working folder. It is emptied even when the slot has
    // no level file to put in its place; otherwise the old crate value could return from there.
    EXPECT_TRUE(FileNames(Slot(1000)).empty());
    EXPECT_TRUE(log.ContainsPart("[Load Module] Complete load game from save slot: 1"));
}

TEST_F(SlotsTest, ContinuePicksTheNewestReadableSlotAndNoneWithoutOne) {
    // With no readable slot the answer is -1, since 0 is a valid slot.
    EXPECT_EQ(loadModule->GetLastWriteSlotForContinue(), -1);
    EnterCellar();
    using namespace std::chrono_literals;
    // The times are set by hand, because saves made within one test may lie too close together to
    // be ordered. The base lies an hour back, so a file written now is newer than all of them.
    const auto t0 = std::filesystem::file_time_type::clock::now() - 1h;
    // The time has to be set after the save, which writes the file anew. Only global.asset is
    // stamped, as its write time decides which slot is the newest.
    auto saveAt = [&](int slot, std::chrono::minutes at) {
        ASSERT_TRUE(saver->SaveGame(slot));
        std::filesystem::last_write_time(Slot(slot) / "global.asset", t0 + at);
    };
    saveAt(0, 0min);
    saveAt(2, 5min);
    // The newest file of all is damaged: listed as unusable, never continued.
    engine::Files::CreateDirectories(Slot(3));
    // Keeps its real write time, about 55 minutes later than slot 2's, so choosing by time alone
    // would pick it.
    engine::Files::WriteAllText(Slot(3) / "global.asset", "<GLOBAL><Game");
    EXPECT_EQ(loadModule->GetLastWriteSlotForContinue(), 2);
    auto slots = loadModule->GetSaveLoadSlotsData();
    // A damaged slot and an empty one both lack data; the unreadable flag tells them apart. Slot 3
    // has it set, slot 1 has neither.
    EXPECT_TRUE(slots[3].unreadable);
    EXPECT_FALSE(slots[3].haveData);
    EXPECT_FALSE(slots[1].unreadable || slots[1].haveData);
    saveAt(0, 10min);
    EXPECT_EQ(loadModule->GetLastWriteSlotForContinue(), 0);
    saveAt(2, 10min);
    EXPECT_EQ(loadModule->GetLastWriteSlotForContinue(), 0) << "equal times: the lower slot";

    // Asking for the damaged slot directly is refused as well, and before the level loader has
    // started.
    loadModule->slotForLoad = 3;
    EXPECT_FALSE(loadModule->StartLoadSaveGameProcess());
    EXPECT_TRUE(log.ContainsPart("[Load Module] slot 3 cannot be loaded"));
    EXPECT_FALSE(loader->isLoading());
}

TEST_F(SlotsTest, ASavedLevelSceneOutsideTheGamesLevelsIsNotLoaded) {
    for (const char* scene : {"../../scenes/Cellar", "Initialize", ""}) {
        SCOPED_TRACE(scene);
        auto doc = SaveData::Create("GLOBAL");
        auto game = SaveDataNodeParameters::Create("Game");
        // The scene name comes from a file, so it is checked against the game's own levels before
        // use. Neither a path nor the name of a scene that is not a level gets through.
        game->AddParameter("CurrGamelLevelVexelSceneName", scene);
        doc->AddNode(game);
        SaveDataEngine::SaveFileViaAbsolutePath("global.asset", Slot(1).string(), *doc);
        loadModule->slotForLoad = 1;
        EXPECT_FALSE(loadModule->StartLoadSaveGameProcess());
        EXPECT_FALSE(loader->isLoading());
        // The refusal comes before the running game is touched: the player's object is still
        // active.
        EXPECT_TRUE(loader->myPlayer->activeSelf());
    }
}

TEST_F(SlotsTest, ExtraRoomsAndRecordsInALevelFileAndBadValuesAreSkipped) {
    EnterCellar();
    Placed("Crate")->value = 7;
    ASSERT_TRUE(saver->SaveGame(1));
    std::string level = engine::Files::ReadAllText(Slot(1) / "Cellar.asset");
    // A third record for the two-component lamp, a bad value, a third room.
    const std::string lampRecord = "<GameObject ObjectID=\"13\" Parent=\"[ENEMIES]\" Count=\"0\" Fuel=\"0\" />";
    // Finds the first of the lamp's records, so the text inserted there is read ahead of those the
    // save wrote.
    size_t at = level.find(lampRecord);
    ASSERT_NE(at, std::string::npos);
    // The two records with 5 and 6 use up the lamp's two components. The zero records that follow
    // are surplus and must not overwrite them. The record with the ID x cannot be matched, yet
    // reading has to go on past it.
    level.insert(at, "<GameObject ObjectID=\"13\" Parent=\"[ENEMIES]\" Count=\"5\" Fuel=\"6\" />\n    "
                     "<GameObject ObjectID=\"13\" Parent=\"[ENEMIES]\" Count=\"5\" Fuel=\"6\" />\n    "
                     "<GameObject ObjectID=\"x\" Parent=\"[ENEMIES]\" />\n    ");
    // The 11 characters replaced are the map element itself, which the new text puts back at its
    // end. In between come two rooms too many. The first repeats the name Stairs with the Night
    // layer on, so applying it by name would show up in the layer check below.
    level.replace(level.find("<GameMap />"), 11,
                  "<LevelScene SceneName=\"Stairs\"><SceneLayer LayerName=\"Night\" LayerShow=\"True\" /></LevelScene>"
                  "<LevelScene SceneName=\"Nowhere\" /><GameMap />");
    engine::Files::WriteAllText(Slot(1) / "Cellar.asset", level);
    LoadSlot(1);
    auto lamp = engine::GameObject::FindIncludingInactive("Lamp")->GetComponents<SavedCounter>();
    // Each component loads exactly once, although at least three records carry the lamp's ID.
    EXPECT_EQ(lamp[0]->loads, 1);
    EXPECT_EQ(lamp[1]->loads, 1);
    EXPECT_EQ(lamp[0]->value, 5);
    EXPECT_EQ(lamp[1]->value, 6);
    EXPECT_EQ(Placed("Crate")->value, 7) << "the records after a bad one are read";
    EXPECT_FALSE(LevelSceneOf(Room("Stairs"))->FindLayer("Night")->show) << "a room past the level's rooms is ignored";
    EXPECT_TRUE(log.ContainsPart("[Load Module] Complete load game from save slot: 1"));
}

TEST_F(SlotsTest, BagAndStorageCellsAreCheckedAgainstTheTemplatesAndClamped) {
    // Wraps the fragment in a root element and reads its first node, so the checks go through the
    // real parser. Item names are tested against the loader's own templates.
    auto cells = [&](const std::string& xml) {
        SaveDataPtr doc = LoadDataEngine::ReadFromString("<GLOBAL>" + xml + "</GLOBAL>");
        return LoadGameModule::ReadItemCells(*doc->GetNode(0), "ActiveSlots",
                                             [&](const std::string& n) { return loadModule->IsKnownItemTemplate(n); });
    };
    // A record's position is its cell, so a skipped record still takes up its place. Of the eight,
    // cells 1 and 2 are empty, 4 names an unknown template, 5 has a count that is no number, and
    // the last lies beyond the 7 active cells. That leaves 0, 3 and 6.
    SavedItemCells bag = cells(
        "<Bag ActiveSlots=\"7\">"
        "<Slot ObjName=\"Key\" Ident=\"key_house\" Count=\"1\" /><Slot Ident=\"null\" Count=\"0\" />"
        "<Slot Ident=\"null\" Count=\"0\" /><Slot ObjName=\"Bullets\" Ident=\"ammo\" Count=\"250\" />"
        "<Slot ObjName=\"../Player\" Ident=\"x\" Count=\"1\" /><Slot ObjName=\"Bullets\" Ident=\"ammo\" Count=\"many\" />"
        "<Slot ObjName=\"Bullets\" Ident=\"ammo\" Count=\"2000000000\" /><Slot ObjName=\"Key\" Ident=\"k\" Count=\"1\" /></Bag>");
    EXPECT_EQ(bag.activeCells, 7);
    ASSERT_EQ(bag.filled.size(), 3u);
    EXPECT_EQ(bag.filled[0].cell, 0);
    EXPECT_EQ(bag.filled[0].objName, "Key");
    EXPECT_EQ(bag.filled[1].cell, 3);
    EXPECT_EQ(bag.filled[1].count, 250) << "a stack may pass the bag's stack size";
    EXPECT_EQ(bag.filled[2].cell, 6);
    EXPECT_EQ(bag.filled[2].count, LoadGameModule::kMaxStackCount);
    // The number of cells is capped just like the stack count, so a huge value in the file cannot
    // set the size of the bag.
    EXPECT_EQ(cells("<Bag ActiveSlots=\"100000\" />").activeCells, LoadGameModule::kMaxItemCells);

    // Seven cells, two filled: seven records, five of them empty, and back.
    SavedItemCells seven{7, {{0, "Key", "key_house", 1}, {3, "Bullets", "ammo", 250}}};
    SaveDataPtr doc = SaveData::Create("GLOBAL", SaveGameModule::ItemCellsNode("Bag", "ActiveSlots", seven));
    const std::string xml = SaveDataEngine::WriteToString(*doc);
    EXPECT_NE(xml.find("<Bag ActiveSlots=\"7\">\n    <Slot ObjName=\"Key\" Ident=\"key_house\" Count=\"1\" />\n"
                       "    <Slot Ident=\"null\" Count=\"0\" />"), std::string::npos) << xml;
    // Empty cells are written too. With the two filled ones alone, the ammo from cell 3 would be
    // read back into cell 1.
    EXPECT_EQ(doc->GetNode("Bag")->subNodes.size(), 7u);
    // Cuts off the root tags with a line break each, 9 characters in front and 10 at the end,
    // because the cells helper adds its own root.
    SavedItemCells back = cells(xml.substr(9, xml.size() - 9 - 10));
    EXPECT_EQ(back.activeCells, 7);
    ASSERT_EQ(back.filled.size(), 2u);
    EXPECT_EQ(back.filled[1].cell, 3);
    EXPECT_EQ(back.filled[1].count, 250);
    // With a negative number of active cells no position is in range, so even a valid record is
    // dropped.
    EXPECT_EQ(cells("<Bag ActiveSlots=\"-3\"><Slot ObjName=\"Key\" Ident=\"k\" Count=\"1\" /></Bag>").filled.size(), 0u);
}

TEST_F(SlotsTest, TheMusicPlayingAtTheSaveStartsAgainAfterTheLoadAndNoneStartsNothing) {
    using YuvoPlayer::Audio::AudioBD;
    using YuvoPlayer::Audio::AudioBDElement;
    using YuvoPlayer::Audio::AudioPlayer;
    auto* root = engine::GameObject::Create("AudioPlayer");
    auto* audio = root->AddComponent<AudioPlayer>();
    auto* music = engine::GameObject::Create("Music", root->transform())->AddComponent<engine::AudioSource>();
    // The source must not start by itself, or isPlaying would say nothing about what the load did.
    music->playOnAwake = false;
    audio->musicAudioSource = music;
    auto* bdMusic = root->AddComponent<AudioBD>();
    AudioBDElement e;
    e.ident = "House1";
    // 64000 samples at 8000 a second make 8 seconds; a very short clip could run out before the
    // check.
    e.clip = engine::AudioClip::Create("house", 1, 8000, std::vector<float>(8000 * 8, 0.1f));
    bdMusic->elements = {e};
    audio->musicBD = bdMusic;
    EnterCellar();

    struct Case {
        bool playing;
        const char* saved;
    } cases[] = {{true, "House1"}, {false, "none"}};
    // The order matters: the first case ends with House1 playing, so the second has real music to
    // stop before it saves none.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        if (c.playing) AudioPlayer::PlayMusic(std::string("House1"), false, 1, true);
        else AudioPlayer::StopMusic(false, false);
        Step();
        ASSERT_TRUE(saver->SaveGame(0));
        auto doc = LoadDataEngine::LoadFileViaAbsolutePath("global.asset", Slot(0).string());
        EXPECT_EQ(doc->GetNode("Game")->mainNodeData->GetParameterStringValue("Music"), c.saved);
        // Silence before the load in both cases, so music heard afterwards can only come from the
        // saved name.
        AudioPlayer::StopMusic(false, false);
        LoadSlot(0);
        EXPECT_EQ(music->isPlaying(), c.playing);
        EXPECT_EQ(audio->currPlayMusicIdent, c.playing ? "House1" : "");
    }
}

TEST_F(SlotsTest, ALevelSwitchRestoresTheLevelLeftEarlierFromTheWorkingFolder) {
    EnterCellar();
    Placed("Valve")->value = 9;
    // Leave and come back through the level switch: the level left is
    // written into the working folder, the fresh copy restored from it.
    common->targetLevelGameScene = "Boiler";
    engine::Ref<SaveGameModule> s(saver);
    engine::Ref<Common> c(common);
    // The first callback has to run while the old level still stands, since it writes the valve's
    // 9 to the working folder. The second completes the switch in the fresh copy. No slot is
    // written or read on this way.
    loader->LoadGameLevel("Cellar", [s] { s->SaveLevelStateInTempFile(); }, [c] { c->CompleteSwitchGameLevel(); });
    // Taken after the switch has begun; completing the switch must release it.
    PauseHolds::Take(PauseHold::PausedText);
    ASSERT_TRUE(StepUntilIdle());
    EXPECT_EQ(Placed("Valve")->value, 9);
    EXPECT_EQ(provider->currLevelScene->gameObject()->name(), "Boiler");
    EXPECT_TRUE(log.ContainsPart("[Load Module] Temp data for level Cellar exist. Start load data ..."));
    EXPECT_FALSE(PauseHolds::AnyHeld());
    EXPECT_TRUE(player->gameObject()->activeSelf());

    // With the folder emptied, the same restore finds no file and just logs that; a level entered
    // for the first time takes this path.
    saver->ClearTempFolder();
    loadModule->LoadCurrLevelState("Cellar");
    EXPECT_TRUE(log.ContainsPart("[Load Module] No temp level data for level: Cellar"));
}

TEST_F(SlotsTest, TheDeathPanelsContinueLoadsTheLastSaveAndOnlySlotsZeroToThreeAreWritten) {
    EnterCellar();
    player->currHp = 33;
    ASSERT_TRUE(saver->SaveGame(1));
    // -1 and 4 lie just outside the range at either end, and 1000 is the number of the working
    // folder, which a save must not treat as a slot.
    for (int bad : {-1, 4, 1000}) EXPECT_FALSE(saver->SaveGame(bad)) << bad;
    EXPECT_EQ(FileNames(Slot(1000)), (Names{"Cellar.asset"})) << "the working folder is no slot";
    player->currHp = 0;
    PauseHolds::Take(PauseHold::Death);
    // The link is a callable that may be unset, so it is checked before the call. It takes no slot
    // number: the newest save is chosen behind it, here slot 1, the only one written.
    ASSERT_TRUE(HudLinks::continueFromLastSave);
    HudLinks::continueFromLastSave();
    ASSERT_TRUE(StepUntilIdle());
    EXPECT_FLOAT_EQ(player->currHp, 33);
    EXPECT_FALSE(PauseHolds::AnyHeld());
    EXPECT_TRUE(log.ContainsPart("[Load Module] Complete load game from save slot: 1"));
}

}  // namespace
}  // namespace savetest

// Makes two fields of the test component known to the engine by name. The loads counter that the
// tests also read is not among them.
YUVO_REGISTER(savetest::SavedCounter) {
    type.Field("key", &savetest::SavedCounter::key).Field("value", &savetest::SavedCounter::value);
}
