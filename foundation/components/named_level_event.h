#pragma once
// Named level events: the one way placed objects reach the level's story
// script. The event is a method name (with an optional text parameter) called
// on the components of the active object "_LEVEL_EXTRA_DATA_"; only methods
// the script registered can be reached, so a name from level data can never
// call anything else. An event nobody takes is logged as an error; so is an
// event sent while no level is loaded.

#include <optional>
#include <string>

namespace ProjectHalcyra {

// Gives whether a component took the event.
bool SendNamedLevelEvent(const std::string& eventName, const std::optional<std::string>& param = std::nullopt);

}  // namespace ProjectHalcyra
