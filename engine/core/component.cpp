/*
 * Answers a component's name, transform and path from the object it sits on, with fallbacks while
 * it is attached to none.
 */
#include "engine/core/component.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace engine {

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

const std::string& Component::name() const {
    // Static, so the returned reference stays valid after the call.
    static const std::string empty;
    return gameObject_ ? gameObject_->name() : empty;
}

std::string Component::DebugPath() const {
    return (gameObject_ ? gameObject_->Path() : std::string("<detached>")) + ":" + GetType().name;
}

}  // namespace engine
