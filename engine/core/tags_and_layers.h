#pragma once
// The project's tag list and the names of the 32 layers. The engine's own
// tags ("Untagged", "Respawn", "Finish", "EditorOnly", "MainCamera", "Player",
// "GameController") and layer names (0 "Default", 1 "TransparentFX",
// 2 "Ignore Raycast", 4 "Water", 5 "UI") come first; the project adds its
// tags and names its layers in assets/config/tags_and_layers.json:
//
//   {"tags": ["Enemy", "Item"], "layers": {"3": "Player", "14": "Ground"}}
//
// read at the first question. Layers without a name are allowed and stay
// usable by number. GameObject::SetTag takes any text; the list is what
// editors offer and check against.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/registry.h"

namespace engine {

class TagManager {
public:
    static const std::vector<std::string>& tags();
    static bool IsTagDefined(std::string_view tag);
    // Adds a tag at the end; false when it is empty or already listed.
    static bool AddTag(std::string tag);
};

class LayerMask {
public:
    static constexpr int kLayerCount = 32;
    // "" for an unnamed layer or a number outside 0..31.
    static std::string LayerToName(int layer);
    // -1 when no layer has the name.
    static int NameToLayer(std::string_view name);
    // The mask of the named layers; unknown names add nothing.
    static int GetMask(std::initializer_list<std::string_view> names);
    // "" removes the name; false for a number outside 0..31.
    static bool SetLayerName(int layer, std::string name);
};

// The project's settings as JSON (the file's form); a bad entry is logged
// and skipped. Reset goes back to the engine's own tags and names and reads
// the project file again at the next question.
void ApplyTagsAndLayers(const Json& settings, const std::string& source);
void ResetTagsAndLayers();

}  // namespace engine
