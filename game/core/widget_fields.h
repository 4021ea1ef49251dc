#pragma once
// Widgets reached by their registered fields, so that game code names no
// widget type: a slider is any component with a Single field "value", a label
// one with a String field "text", an opacity group one with a Single field
// "alpha", an image one with a Color field "color".

#include <string_view>

#include "engine/core/game_object.h"
#include "engine/core/value.h"

namespace ProjectHalcyra {

// Sets the first component of `go` that registers `field`; false when none
// has it (or `go` is none). A value of the wrong kind is logged and gives false.
bool SetWidgetField(engine::GameObject* go, std::string_view field, const engine::Value& value);
// The field's value, or none.
engine::Value GetWidgetField(const engine::GameObject* go, std::string_view field);

inline bool SetSliderValue(engine::GameObject* go, float v) { return SetWidgetField(go, "value", v); }
inline bool SetLabelText(engine::GameObject* go, std::string text) { return SetWidgetField(go, "text", std::move(text)); }
inline bool SetGroupAlpha(engine::GameObject* go, float a) { return SetWidgetField(go, "alpha", a); }

// A child by slash path (inactive ones included), or none.
engine::GameObject* ChildAt(const engine::GameObject* go, std::string_view path);
engine::GameObject* ChildAt(const engine::GameObject* go, int index);

}  // namespace ProjectHalcyra
