#pragma once
// Base of the per-level story scripts. A script sits on the level's object
// "_LEVEL_EXTRA_DATA_" and adds the public operations that receive the
// level's named events (registered methods, called by name).

#include "engine/core/behaviour.h"
#include "foundation/level/game_level.h"

namespace ProjectHalcyra {

class LevelSpecialClass : public engine::Behaviour {
    YUVO_COMPONENT(LevelSpecialClass, engine::Behaviour)
public:
    static constexpr const char* kObjectName = "_LEVEL_EXTRA_DATA_";

    // Abstract: only the level scripts are placed.
    ~LevelSpecialClass() override = 0;

    engine::Ref<GameLevel> currLevel;  // the level's own GameLevel, set in the scene
};

}  // namespace ProjectHalcyra
