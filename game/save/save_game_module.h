#pragma once
// The writer of the save slots. A slot folder ("data0" automatic, "data1" to
// "data3" manual) holds "global.asset" (document "GLOBAL": clock, level,
// room, music, variables, player, weapons, documents, bag, storage) and one
// level file per level visited in the play-through (document "LEVEL").
// The working folder "data1000" holds the level files between saves.
//
// A save is written into a staging folder and swapped in whole
// (game/save/slot_folders.h): a failure leaves the previous slot as it was,
// is logged, and SaveGame gives false.

#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/single_instance.h"
#include "foundation/savedata/save_data.h"
#include "game/save/item_cells.h"

namespace ProjectHalcyra {

class Provider;
class Common;
class GlobalVariables;
class BD;
namespace YuvoPlayer {
class Player;
}

class SaveGameModule : public engine::Behaviour, public engine::SingleInstance<SaveGameModule> {
    YUVO_COMPONENT(SaveGameModule, engine::Behaviour)
public:
    static constexpr int kTempSlot = 1000;
    static constexpr const char* kGlobalFile = "global.asset";
    static constexpr const char* kLevelFileExtension = ".asset";

    // The save root with its trailing '/'; set when the object starts.
    std::string globalSavePath;

    // Refreshed at every global write.
    engine::Ref<Provider> provider;
    engine::Ref<Common> common;
    engine::Ref<GlobalVariables> globalVariables;
    engine::Ref<BD> bd;
    engine::Ref<YuvoPlayer::Player> player;

    // <save root>/data<slot>
    static std::filesystem::path SlotFolder(int slot);

    // A full save into the slot: the global document, the current level's
    // document refreshed in the working folder, and every level file of the
    // working folder. False (and logged) when it could not be written.
    bool SaveGame(int saveSlot);
    void SaveGameNamed(int saveSlot) { SaveGame(saveSlot); }
    // The automatic save (slot 0) as a call without arguments.
    void SaveGameAutomatic() { SaveGame(0); }
    // The loaded level's document into the working folder (the before action
    // of a level switch). Logged, not raised, when it cannot be written.
    void SaveLevelStateInTempFile();

    void ClearTempFolder();
    void ClearTargetSaveFolder(int slot);
    void WriteGlobalData(int saveSlot);
    void WriteLevelData(int saveSlot);
    void CopyTempSaveFilesInSlotFolder(int saveSlot);
    // Appends the records of one group's saved objects: its direct children
    // with a game-save component, and the children of a direct child that is
    // a sub-group (has none itself), all with "Parent" naming the group.
    static void WriteLevelSceneObjectsInParent(const engine::GameObject& group, SaveDataSubNodeList& subNodes);

    // A "Bag" or "Storage" node: one "Slot" per cell of `cells.activeCells`.
    static SaveDataNodePtr ItemCellsNode(const char* title, const char* countKey, const SavedItemCells& cells);

    // The documents as they would be written now.
    SaveDataPtr BuildGlobalDocument();
    // Null when no level is loaded.
    static SaveDataPtr BuildLevelDocument();
    // The loaded level's file name ("House.asset"); empty without a level.
    static std::string CurrentLevelFileName();

    // "MM/dd/yyyy HH:mm:ss" of the local clock; tests set a fixed source.
    static inline std::function<std::string()> saveDateSource;
    static std::string SaveDateNow();

    void Start() override;

private:
    void RefreshReferences();
    void WriteGlobalDataInFolder(const std::filesystem::path& folder);
    void CopyTempLevelFilesInto(const std::filesystem::path& folder);
};

}  // namespace ProjectHalcyra
