#pragma once
// A panel that keeps its anchored position and size in the stored
// preferences, as the JSON record
//   {"position": {"x": X, "y": Y}, "size": {"x": W, "y": H}}
// under the key prefName. A stored text that is not such a record is
// reported and ignored: the panel keeps its scene values and the text stays.

#include <optional>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/math/vector.h"

namespace ProjectHalcyra {

struct UiPanelSaveLoadPositionJson {
    engine::Vector2 position;
    engine::Vector2 size;

    std::string ToJson() const;
    // None when the text is no such record (or holds a number that is not finite).
    static std::optional<UiPanelSaveLoadPositionJson> FromJson(const std::string& text);
};

class UiPanelSaveLoadPosition : public engine::Behaviour {
    YUVO_COMPONENT(UiPanelSaveLoadPosition, engine::Behaviour)
public:
    std::string prefName;
    bool autoLoadOnStart = true;

    void LoadData();
    void SaveData();
    void Start() override;
};

}  // namespace ProjectHalcyra
