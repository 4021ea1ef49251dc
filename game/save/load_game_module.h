#pragma once
// The reader of the save slots: the slot summaries for the menus, the slot
// Continue takes, the load road (the saved level scene, the reset, then the
// global, player and level data, then the working folder refilled from the
// slot) and the restore of a level re-entered during a play-through.
//
// Save files are outside input: the saved level scene must be one of the
// game's level scenes, item names must name a known item template, counts
// are clamped, and a slot whose "global.asset" does not read is listed as
// unusable and never chosen by Continue. A value that does not parse skips
// its entry, logged; the load goes on.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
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

struct SaveLoadSlot {
    YUVO_RECORD(SaveLoadSlot)
    int slotIndex = 0;
    bool haveData = false;
    // "global.asset" is there but does not read: shown as unusable.
    bool unreadable = false;
    std::string vexelGameSceneName;
    std::string gameLevelName;
    std::string saveDate;
    int totalGameSaved = 0;
    float gameTime = 0;
    int gameDifficultIndex = 0;
    bool isNewGamePlus = false;
    std::chrono::system_clock::time_point writeFileDateTime{};
};

class LoadGameModule : public engine::Behaviour, public engine::SingleInstance<LoadGameModule> {
    YUVO_COMPONENT(LoadGameModule, engine::Behaviour)
public:
    static constexpr const char* kGlobalFile = "global.asset";
    static constexpr int kMaxItemCells = 64;
    static constexpr int kMaxStackCount = 99999;

    int slotForLoad = -1;
    std::vector<SaveLoadSlot> slots;
    std::string globalSavePath;
    // The level scenes a save may name.
    std::vector<std::string> gameLevelScenes{"Intro", "House", "Mall", "Transitions"};

    // Refreshed at each load.
    engine::Ref<Provider> provider;
    engine::Ref<Common> common;
    engine::Ref<GlobalVariables> globalVariables;
    engine::Ref<BD> bd;
    engine::Ref<YuvoPlayer::Player> player;

    // The bag's and the storage's cells of the last global read; the bag and
    // the storage take them once they exist.
    SavedItemCells restoredBag;
    SavedItemCells restoredStorage;

    // Slots 0 (automatic) to 3.
    std::vector<SaveLoadSlot> GetSaveLoadSlotsData() const;
    bool GameHaveSaveFiles();
    // The readable slot written last (the lower one on equal times); -1 when none.
    int GetLastWriteSlotForContinue() const;

    // Starts loading slot `slotForLoad`; false (logged) when that slot cannot
    // be loaded, and nothing changes.
    bool StartLoadSaveGameProcess();
    void StartLoadSaveGameProcessNamed() { StartLoadSaveGameProcess(); }
    // Continue: the slot written last, loaded; nothing without one.
    void ContinueFromLastSave();
    void LoadGame();
    void LoadGlobal(int loadSlot);
    void LoadPlayer(int loadSlot);
    void LoadLevelData(int loadSlot, const std::string& levelName);
    // Gives the record to its object in the room's group named by "Parent",
    // shown or hidden; the n-th record of one object goes to its n-th save
    // component.
    void LoadLevelSceneObject(engine::GameObject& room, const SaveDataNodeParameters& record);
    void CopyInTempFolderFromSaveSlot(int loadSlot);
    void LoadCurrLevelState(const std::string& levelName);

    // The checked cells of a "Bag" ("ActiveSlots") or "Storage" ("TotalSlots") node.
    static SavedItemCells ReadItemCells(const SaveDataNode& node, const char* countKey,
                                        const std::function<bool(const std::string&)>& isKnownTemplate);
    bool IsKnownItemTemplate(const std::string& objName) const;
    bool IsGameLevelScene(const std::string& sceneName) const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void RefreshReferences();
    int loadingSlot_ = -1;
    std::unordered_map<const engine::GameObject*, int> recordsTaken_;
};

}  // namespace ProjectHalcyra
