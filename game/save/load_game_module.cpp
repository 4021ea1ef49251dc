#include "game/save/load_game_module.h"

#include "engine/core/log.h"
#include "foundation/savedata/load_data_engine.h"
#include "game/save/save_game_module.h"

namespace ProjectHalcyra {

std::vector<SaveLoadSlot> LoadGameModule::GetSaveLoadSlotsData() const {
    std::vector<SaveLoadSlot> out(4);
    for (int i = 0; i < 4; ++i) {
        std::string folder = SaveGameModule::SlotFolder(i).string();
        SaveDataPtr doc;
        try {
            doc = LoadDataEngine::LoadFileViaAbsolutePath(kGlobalFile, folder);
        } catch (const std::exception& e) {
            engine::Log::Warning("[Load Module] slot " + std::to_string(i) + " cannot be read: " + e.what());
        }
        if (!doc) continue;
        SaveLoadSlot& s = out[i];
        s.slotIndex = i;
        s.haveData = true;
        // The slot's summary fields come with the slot reader.
    }
    return out;
}

bool LoadGameModule::GameHaveSaveFiles() {
    slots = GetSaveLoadSlotsData();
    for (const SaveLoadSlot& s : slots)
        if (s.haveData) return true;
    return false;
}

}  // namespace ProjectHalcyra

YUVO_REGISTER_RECORD(ProjectHalcyra::SaveLoadSlot) {
    using S = ProjectHalcyra::SaveLoadSlot;
    type.Field("slotIndex", &S::slotIndex)
        .Field("haveData", &S::haveData)
        .Field("vexelGameSceneName", &S::vexelGameSceneName)
        .Field("gameLevelName", &S::gameLevelName)
        .Field("saveDate", &S::saveDate)
        .Field("totalGameSaved", &S::totalGameSaved)
        .Field("gameTime", &S::gameTime)
        .Field("gameDifficultIndex", &S::gameDifficultIndex)
        .Field("isNewGamePlus", &S::isNewGamePlus);
}

YUVO_REGISTER(ProjectHalcyra::LoadGameModule) {
    type.Field("slotForLoad", &ProjectHalcyra::LoadGameModule::slotForLoad);
}
