/*
 * Works out which group of its room a placed object sits in, moves it to the same group of another
 * room and applies the visibility of its layer.
 */
#include "foundation/level/scene_game_object.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "foundation/level/level_scene.h"

namespace ProjectHalcyra {

// Looks no further than two levels up: in room "Hall", Hall/[ENVIRONMENT]/Props/lamp gives
// "[ENVIRONMENT]/Props" and Hall/[ENEMIES]/rat gives "[ENEMIES]".
std::string SceneGameObject::GetPathInScene() const {
    engine::Transform* parent = transform()->parent();
    if (!parent) return {};
    engine::Transform* grandparent = parent->parent();
    if (!grandparent) return parent->name();
    const LevelScene* room = currLevelScene.get();
    if (room && grandparent->name() == room->name()) return parent->name();
    return grandparent->name() + "/" + parent->name();
}

void SceneGameObject::SetScene(LevelScene* scene) {
    // The path is worked out against the old room's name. With the new room set first, an object
    // in Hall/[ENEMIES] would yield "Hall/[ENEMIES]" instead of "[ENEMIES]".
    const std::string path = GetPathInScene();  // while the object still belongs to its old room
    currLevelScene = scene;
    engine::Transform* group = scene && !path.empty() ? scene->transform()->Find(path) : nullptr;
    transform()->SetParent(group, true);
}

void SceneGameObject::SetLayer(std::string_view layerName) {
    // Stored before the lookup, so the name is kept even if the room has no such layer.
    currentLayer = std::string(layerName);
    const LevelScene* room = currLevelScene.get();
    const LevelSceneLayer* layer = room ? room->FindLayer(layerName) : nullptr;
    if (!layer) {
        engine::Log::Warning("[SceneGameObject] '" + name() + "': its room has no layer '" + currentLayer + "'");
        return;
    }
    gameObject()->SetActive(layer->show);
}

}  // namespace ProjectHalcyra

YUVO_REGISTER(ProjectHalcyra::SceneGameObject) {
    using ProjectHalcyra::SceneGameObject;
    type.Field("objectId", &SceneGameObject::objectId)
        .Field("currLevelScene", &SceneGameObject::currLevelScene)
        .Field("currentLayer", &SceneGameObject::currentLayer)
        .Field("dontShow", &SceneGameObject::dontShow)
        .Method("Show", &SceneGameObject::Show)
        .Method("Hide", &SceneGameObject::Hide);
}
