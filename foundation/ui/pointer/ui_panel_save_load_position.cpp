/*
 * Stores a panel's anchored position and size as one JSON text in the preferences and puts them
 * back, at start or on a bound call. Saving goes from the rect transform through ToJson; loading
 * goes through FromJson, which yields a record only when both pairs are whole, so the panel
 * receives both values or neither. Nothing here saves by itself: SaveData has to be called.
 */
#include "foundation/ui/pointer/ui_panel_save_load_position.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/rect_transform.h"
#include "foundation/localization/preferences.h"

YUVO_REGISTER(ProjectHalcyra::UiPanelSaveLoadPosition) {
    type.Field("prefName", &UiPanelSaveLoadPosition::prefName)
        .Field("autoLoadOnStart", &UiPanelSaveLoadPosition::autoLoadOnStart)
        .Method("LoadData", &UiPanelSaveLoadPosition::LoadData)
        .Method("SaveData", &UiPanelSaveLoadPosition::SaveData);
}

namespace ProjectHalcyra {

namespace {
using Json = nlohmann::ordered_json;

Json Pair(engine::Vector2 v) { return Json{{"x", v.x}, {"y", v.y}}; }

std::optional<engine::Vector2> ReadPair(const Json& j, const char* member) {
    auto it = j.find(member);
    if (it == j.end() || !it->is_object()) return std::nullopt;
    auto x = it->find("x");
    auto y = it->find("y");
    // Both members must be present as JSON numbers; a number written as a string is refused, not
    // converted.
    if (x == it->end() || y == it->end() || !x->is_number() || !y->is_number()) return std::nullopt;
    engine::Vector2 v{x->get<float>(), y->get<float>()};
    // Checked after the narrowing to float, so a number that is finite as a double but too large
    // for a float is refused as well.
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) return std::nullopt;
    return v;
}
}  // namespace

std::string UiPanelSaveLoadPositionJson::ToJson() const {
    // The ordered JSON type keeps the order of insertion, so position is written before size.
    return Json{{"position", Pair(position)}, {"size", Pair(size)}}.dump();
}

std::optional<UiPanelSaveLoadPositionJson> UiPanelSaveLoadPositionJson::FromJson(const std::string& text) {
    // The last argument turns exceptions off: malformed text gives a discarded value, which the
    // next test catches.
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    auto position = ReadPair(j, "position");
    auto size = ReadPair(j, "size");
    if (!position || !size) return std::nullopt;
    return UiPanelSaveLoadPositionJson{*position, *size};
}

void UiPanelSaveLoadPosition::Start() {
    if (autoLoadOnStart) LoadData();
}

void UiPanelSaveLoadPosition::LoadData() {
    // A panel without a key neither loads nor saves, so unnamed panels cannot end up sharing one
    // record.
    if (prefName.empty()) return;
    const std::string text = VRAX::Preferences().GetString(prefName, "");
    // Empty text ends the load silently; the warning below is for text that is there but is no
    // valid record.
    if (text.empty()) return;
    auto* rect = engine::ui::AsRect(transform());
    if (!rect) return;
    auto record = UiPanelSaveLoadPositionJson::FromJson(text);
    if (!record) {
        engine::Log::Warning("[UiPanelSaveLoadPosition] " + gameObject()->Path() + ": the saved position under '" + prefName +
                             "' is damaged; the panel keeps its own");
        return;
    }
    rect->SetAnchoredPosition(record->position);
    rect->SetSizeDelta(record->size);
}

void UiPanelSaveLoadPosition::SaveData() {
    if (prefName.empty()) return;
    auto* rect = engine::ui::AsRect(transform());
    if (!rect) return;
    VRAX::Preferences().SetString(prefName, UiPanelSaveLoadPositionJson{rect->anchoredPosition(), rect->sizeDelta()}.ToJson());
}

}  // namespace ProjectHalcyra
