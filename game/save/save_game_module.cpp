#include "game/save/save_game_module.h"

#include "engine/core/log.h"
#include "engine/io/files.h"
#include "engine/io/paths.h"

namespace ProjectHalcyra {

std::filesystem::path SaveGameModule::SlotFolder(int slot) {
    return engine::Paths::GameSaveRoot() / ("data" + std::to_string(slot));
}

void SaveGameModule::Start() {
    globalSavePath = engine::Paths::GameSaveRoot().string();
    if (globalSavePath.empty() || globalSavePath.back() != '/') globalSavePath += '/';
    try {
        engine::Files::CreateDirectories(engine::Paths::GameSaveRoot());
        if (engine::Files::DirectoryExists(SlotFolder(0))) {
            ClearTempFolder();
        } else {
            for (int slot : {0, 1, 2, 3, kTempSlot}) engine::Files::CreateDirectories(SlotFolder(slot));
        }
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[Save Module] cannot prepare the save folders: ") + e.what());
    }
}

void SaveGameModule::ClearTargetSaveFolder(int slot) {
    try {
        for (const auto& f : engine::Files::ListFiles(SlotFolder(slot))) engine::Files::DeleteFile(f);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[Save Module] cannot empty ") + SlotFolder(slot).string() + ": " + e.what());
    }
}

void SaveGameModule::ClearTempFolder() { ClearTargetSaveFolder(kTempSlot); }

}  // namespace ProjectHalcyra

YUVO_REGISTER(ProjectHalcyra::SaveGameModule) {
    type.Method("ClearTempFolder", &ProjectHalcyra::SaveGameModule::ClearTempFolder);
}
