/*
 * Holds the tag list and layer names in one static Settings object. Lookups and edits reach it
 * through S(), which fills in the defaults and applies the project file on first use.
 * ApplyTagsAndLayers and ResetTagsAndLayers use Raw() instead, so they do not start that load
 * themselves. A reset only clears the loaded flag, and the next access rebuilds the contents.
 */
#include "engine/core/tags_and_layers.h"

#include <algorithm>
#include <array>

#include "engine/core/log.h"
#include "engine/core/resources.h"

namespace engine {

namespace {

struct Settings {
    bool loaded = false;
    std::vector<std::string> tags;
    std::array<std::string, LayerMask::kLayerCount> layers;
};

void Defaults(Settings& s) {
    s.tags = {"Untagged", "Respawn", "Finish", "EditorOnly", "MainCamera", "Player", "GameController"};
    // Clears all 32 names first, so names set before a reset do not survive in slots without a
    // default.
    s.layers = {};
    s.layers[0] = "Default";
    s.layers[1] = "TransparentFX";
    s.layers[2] = "Ignore Raycast";
    s.layers[4] = "Water";
    s.layers[5] = "UI";
}

Settings& Raw() {
    static Settings s;
    return s;
}

// The settings, with the project's file read on first use.
Settings& S() {
    Settings& s = Raw();
    if (!s.loaded) {
        // Set before the file is applied because ApplyTagsAndLayers comes back to S() through
        // AddTag. With the flag up, that nested call returns at once and the defaults are not
        // filled in twice.
        s.loaded = true;
        Defaults(s);
        if (auto j = Resources::LoadJson("config/tags_and_layers")) ApplyTagsAndLayers(*j, "config/tags_and_layers");
    }
    return s;
}

}  // namespace

// Refers to the live list: AddTag may invalidate iterators into it, and a reload replaces its
// contents.
const std::vector<std::string>& TagManager::tags() { return S().tags; }

bool TagManager::IsTagDefined(std::string_view tag) {
    const auto& t = S().tags;
    return std::find(t.begin(), t.end(), tag) != t.end();
}

bool TagManager::AddTag(std::string tag) {
    // The lookup also triggers the first load, so a new tag lands behind the project's tags.
    if (tag.empty() || IsTagDefined(tag)) return false;
    S().tags.push_back(std::move(tag));
    return true;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= kLayerCount) return {};
    return S().layers[static_cast<std::size_t>(layer)];
}

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed layers hold an empty string, so without this check an empty name would match the
    // first of them, layer 3 with the defaults. If two layers share a name, the lower number is
    // returned.
    if (name.empty()) return -1;
    const auto& l = S().layers;
    for (int i = 0; i < kLayerCount; ++i)
        if (l[static_cast<std::size_t>(i)] == name) return i;
    return -1;
}

// With the default names, "Default" and "Water" give 1 | 16 = 17. Layer 31 sets the sign bit, so a
// valid mask can be negative.
int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    int mask = 0;
    for (std::string_view n : names)
        if (int layer = NameToLayer(n); layer >= 0) mask |= 1 << layer;
    return mask;
}

bool LayerMask::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer >= kLayerCount) return false;
    S().layers[static_cast<std::size_t>(layer)] = std::move(name);
    return true;
}

void ApplyTagsAndLayers(const Json& j, const std::string& source) {
    Settings& s = Raw();
    // Called before any lookup, this starts from the defaults and counts as the load, so the
    // project file is not read until a reset.
    if (!s.loaded) {
        s.loaded = true;
        Defaults(s);
    }
    auto bad = [&](const std::string& what) { Log::Error("[TagsAndLayers] " + source + ": " + what); };
    if (!j.is_object()) {
        bad("expected an object with \"tags\" and \"layers\"");
        return;
    }
    if (auto it = j.find("tags"); it != j.end()) {
        if (!it->is_array()) {
            bad("\"tags\" must be a list of names");
        } else {
            for (const auto& t : *it) {
                if (t.is_string() && !t.get<std::string>().empty())
                    TagManager::AddTag(t.get<std::string>());
                else
                    bad("a tag must be a name, got " + t.dump());
            }
        }
    }
    if (auto it = j.find("layers"); it != j.end()) {
        if (!it->is_object()) {
            bad("\"layers\" must map layer numbers to names");
        } else {
            for (auto l = it->begin(); l != it->end(); ++l) {
                int n = -1;
                try {
                    std::size_t used = 0;
                    n = std::stoi(l.key(), &used);
                    // std::stoi stops at the first character that is not a digit: "3x" yields 3
                    // with one of two characters used, and is rejected here. Text without a
                    // number, or one too large for int, throws and ends as -1 too.
                    if (used != l.key().size()) n = -1;
                } catch (const std::exception&) {
                    n = -1;
                }
                if (n < 0 || n >= LayerMask::kLayerCount || !l.value().is_string())
                    bad("layer \"" + l.key() + "\" needs a number 0..31 and a name");
                else
                    s.layers[static_cast<std::size_t>(n)] = l.value().get<std::string>();
            }
        }
    }
}

void ResetTagsAndLayers() { Raw().loaded = false; }

}  // namespace engine
