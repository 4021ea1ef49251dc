#pragma once
// The writer of the save slots, as far as the start-up road needs it: the
// slot folders under the save root and the emptying of the working folder
// ("data1000"). Writing slots comes with the save slots themselves.

#include <filesystem>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/single_instance.h"

namespace ProjectHalcyra {

class SaveGameModule : public engine::Behaviour, public engine::SingleInstance<SaveGameModule> {
    YUVO_COMPONENT(SaveGameModule, engine::Behaviour)
public:
    static constexpr int kTempSlot = 1000;

    // The save root with its trailing '/'; set when the object starts.
    std::string globalSavePath;

    // <save root>/data<slot>
    static std::filesystem::path SlotFolder(int slot);

    // Deletes every file of the working folder; a missing folder is fine.
    void ClearTempFolder();
    void ClearTargetSaveFolder(int slot);

    void Start() override;
};

}  // namespace ProjectHalcyra
