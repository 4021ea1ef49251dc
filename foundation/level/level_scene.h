#pragma once
// A room of a level. Its object's name is the room's name; its children are
// the groups of placed objects ("[INTERACTS]", "[ENEMIES]", "[GAME_ITEMS]",
// "[ENVIRONMENT]" with sub-groups). Named layers show or hide the room's
// placed objects (SceneGameObject) by the layer each object is on.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/math/color.h"

namespace ProjectHalcyra {

class SceneGameObject;

class LevelSceneLayer {
    YUVO_RECORD(LevelSceneLayer)
public:
    static constexpr const char* kBaseLayerName = "Base Layer";

    std::string layerName;
    bool show = false;
};

class LevelScene : public engine::Behaviour {
    YUVO_COMPONENT(LevelScene, engine::Behaviour)
public:
    bool firstVisitComplete = false;  // the player has entered the room; saved
    bool alwaysShow = false;          // the level designer keeps it visible
    bool globalLightEnable = false;
    engine::Ref<engine::GameObject> globalLight;  // the room's directional light
    engine::Color baseGlobalLightColor = engine::Color::white();
    engine::Color baseAmbienceColor = engine::Color::white();  // applied when the level is entered here
    std::vector<LevelSceneLayer> sceneLayers;  // the level designer keeps "Base Layer" first
    std::vector<engine::Ref<SceneGameObject>> sceneGameObjects;
    engine::Ref<engine::GameObject> runtimeContainer;

    // Shows or hides one layer: sets the first layer of that name and, when
    // its flag changed, shows or hides every listed object on that layer
    // except those marked dontShow. An unknown layer is logged and changes
    // nothing.
    void SwitchSceneLayer(std::string_view layerName, bool show);

    // The first layer of that name (exact), or none.
    LevelSceneLayer* FindLayer(std::string_view layerName);
    const LevelSceneLayer* FindLayer(std::string_view layerName) const;
};

}  // namespace ProjectHalcyra
