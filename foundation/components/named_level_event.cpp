/*
 * Finds the level's receiver object by name at each call and passes the event to it as a message.
 * False means that no active receiver exists or that none of its components took the event.
 */
#include "foundation/components/named_level_event.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "foundation/level/level_special_class.h"

namespace ProjectHalcyra {

bool SendNamedLevelEvent(const std::string& eventName, const std::optional<std::string>& param) {
    engine::GameObject* receiver = engine::GameObject::Find(LevelSpecialClass::kObjectName);
    if (!receiver) {
        engine::Log::Error("[Level Events] No active \"" + std::string(LevelSpecialClass::kObjectName) +
                           "\" object for the event " + eventName);
        return false;
    }
    // No parameter becomes an empty Value, distinct from an empty text.
    const engine::Value arg = param ? engine::Value(*param) : engine::Value();
    return receiver->SendMessage(eventName, arg, engine::SendMessageOptions::RequireReceiver) > 0;
}

}  // namespace ProjectHalcyra
