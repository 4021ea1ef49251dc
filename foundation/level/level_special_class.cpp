/*
 * Gives the abstract base the destructor body that derived destructors still call, and registers
 * its level reference.
 */
#include "foundation/level/level_special_class.h"

#include "engine/core/game_object.h"

namespace ProjectHalcyra {

LevelSpecialClass::~LevelSpecialClass() = default;

}  // namespace ProjectHalcyra

YUVO_REGISTER(ProjectHalcyra::LevelSpecialClass) {
    type.Field("currLevel", &ProjectHalcyra::LevelSpecialClass::currLevel);
}
