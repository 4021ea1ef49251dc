#pragma once
// A level's map drawing (GameMap) and its rooms (GameMapScene). A room's
// drawing object has the children "FLOOR" (floor tiles; each tile's first
// child carries the tile's image and a PingPongColor blinker), "DOORS" (door
// markers, at any depth) and "EXTRA" (extra markers, direct children).
//
// The game's map elements and map window implement the small interfaces
// below, so that this layer finds them without knowing the game's types.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/math/color.h"

namespace ProjectHalcyra {

// A door marker of a map drawing (the game's door element).
class IGameMapDoorMarker {
public:
    virtual ~IGameMapDoorMarker() = default;
    // The ident of the level door the marker stands for.
    virtual std::string GetDoorIdent() const = 0;
};

// An extra marker of a map drawing ("quest", "storage").
class IGameMapExtraMarker {
public:
    virtual ~IGameMapExtraMarker() = default;
    virtual std::string GetExtraIdent() const = 0;
};

// Where rooms take their floor colours: the map window of the game's HUD.
class IGameMapFloorColors {
public:
    virtual ~IGameMapFloorColors() = default;
    virtual engine::Color GetBaseFloorColor() const = 0;      // not visited
    virtual engine::Color GetSearchFloorColor() const = 0;    // visited, items remain
    virtual engine::Color GetCompleteFloorColor() const = 0;  // no item left
};

class GameMapScene {
    YUVO_RECORD(GameMapScene)
public:
    // Saved as its number.
    enum class SceneState { Unknown = 0, NotCompleteSearch = 1, CompleteSearch = 2 };

    std::string sceneName;  // the name of the level's room (LevelScene object)
    SceneState sceneState = SceneState::Unknown;
    engine::Ref<engine::Transform> sceneTransform;  // the room's drawing

    // Stores the state and paints every floor tile with the state's colour
    // from the map window (the first loaded component implementing
    // IGameMapFloorColors, shown or hidden). A value outside the three states
    // paints the tiles transparent and keeps the stored state. Without a map
    // window the state is stored and the floor is left as it is (logged).
    void SetState(SceneState targetState);

    // The first door marker below "DOORS" (depth first) with that door ident
    // that is shown, i.e. it and every object between it and "DOORS", that
    // one included, are active themselves; none when there is none. Whether
    // the drawing itself is on screen does not matter.
    IGameMapDoorMarker* GetDoorInScene(std::string_view doorIdent) const;

    // The first direct child of "EXTRA" carrying an extra marker with that
    // ident, shown or hidden; none when there is none.
    engine::GameObject* GetExtraObjectInScene(std::string_view ident) const;

    // Switches the colour blinker on the first child of every floor tile on
    // or off (a blinker switched off leaves the colour where it stood).
    void FloorBlinkPingPongSetActive(bool value) const;

    // The drawing's child of that name ("FLOOR", "DOORS", "EXTRA"), or none.
    engine::Transform* DrawingPart(std::string_view name) const;
};

class GameMap : public engine::Behaviour {
    YUVO_COMPONENT(GameMap, engine::Behaviour)
public:
    std::string locationName;  // a localizer key
    std::vector<GameMapScene> mapScenes;

    // The location's display name: the localized text of locationName.
    std::string GetLocationName() const;
};

}  // namespace ProjectHalcyra
