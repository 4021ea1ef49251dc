#pragma once
// The reader of the save slots, as far as the start-up road needs it: which
// of the four slots hold a readable "global.asset". Loading a slot comes
// with the save slots themselves.

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/single_instance.h"

namespace ProjectHalcyra {

struct SaveLoadSlot {
    YUVO_RECORD(SaveLoadSlot)
    int slotIndex = 0;
    bool haveData = false;
    std::string vexelGameSceneName;
    std::string gameLevelName;
    std::string saveDate;
    int totalGameSaved = 0;
    float gameTime = 0;
    int gameDifficultIndex = 0;
    bool isNewGamePlus = false;
};

class LoadGameModule : public engine::Behaviour, public engine::SingleInstance<LoadGameModule> {
    YUVO_COMPONENT(LoadGameModule, engine::Behaviour)
public:
    static constexpr const char* kGlobalFile = "global.asset";

    int slotForLoad = -1;
    std::vector<SaveLoadSlot> slots;

    // Slots 0 (automatic) to 3. A damaged "global.asset" is reported and
    // counts as no data; the file is left as it is.
    std::vector<SaveLoadSlot> GetSaveLoadSlotsData() const;
    bool GameHaveSaveFiles();
};

}  // namespace ProjectHalcyra
