#pragma once
// On every placed object: the id under which its state is saved and found
// again, its room and the room layer it is on.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/behaviour.h"

namespace ProjectHalcyra {

class LevelScene;

class SceneGameObject : public engine::Behaviour {
    YUVO_COMPONENT(SceneGameObject, engine::Behaviour)
public:
    std::int32_t objectId = -1;  // -1 until assigned
    engine::Ref<LevelScene> currLevelScene;
    std::string currentLayer = "Base Layer";
    bool dontShow = false;  // layer switches never show or hide it

    void Show() {}
    void Hide() {}

    // The path of the object's group inside its room: the parent's name, or
    // "GRANDPARENT/PARENT" when the grandparent is not the room (rooms are
    // compared by name). "" for an object without a parent.
    std::string GetPathInScene() const;

    // Moves the object into another room, under the child of that room at the
    // object's present group path, keeping its world pose. A room without
    // that path (or none) puts the object at the top of its scene.
    void SetScene(LevelScene* scene);

    // Puts the object on a layer of its room and shows it when that layer is
    // shown, hides it otherwise (dontShow is not consulted). A room without
    // that layer is logged and leaves the object as shown or hidden as it was.
    void SetLayer(std::string_view layerName);
};

}  // namespace ProjectHalcyra
