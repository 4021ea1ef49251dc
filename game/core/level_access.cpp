/*
 * Finds the level object of a scene, then its rooms by child position and object name, and reads
 * the components on them.
 */
#include "game/core/level_access.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "game/core/widget_fields.h"

namespace ProjectHalcyra {

engine::GameObject* FindLevelObject(engine::Scene* scene) {
    if (!scene) return engine::GameObject::FindIncludingInactive(kLevelObjectName);
    // A root already marked for destruction is passed over, so an outgoing level is not taken for
    // the one with the same name that replaces it.
    for (engine::GameObject* root : scene->GetRootGameObjects())
        if (root->name() == kLevelObjectName && !root->IsPendingDestroy()) return root;
    return nullptr;
}

GameLevel* GameLevelOf(engine::GameObject* levelObject) {
    return levelObject ? levelObject->GetComponent<GameLevel>() : nullptr;
}

engine::GameObject* RoomContainerOf(engine::GameObject* levelObject) { return ChildAt(levelObject, 0); }

engine::GameObject* RoomObject(engine::GameObject* levelObject, const std::string& roomName) {
    engine::GameObject* container = RoomContainerOf(levelObject);
    // The loop ends at the first index without a child, or at once without a container. If two
    // rooms share a name, the first one wins.
    for (int i = 0; container; ++i) {
        engine::GameObject* room = ChildAt(container, i);
        if (!room) break;
        if (room->name() == roomName) return room;
    }
    return nullptr;
}

engine::GameObject* FirstRoomObject(engine::GameObject* levelObject) { return ChildAt(RoomContainerOf(levelObject), 0); }

LevelScene* LevelSceneOf(engine::GameObject* room) { return room ? room->GetComponent<LevelScene>() : nullptr; }

// The empty result keeps a room without a LevelScene apart from one whose colour happens to be
// black.
std::optional<engine::Color> RoomAmbienceColor(engine::GameObject* room) {
    LevelScene* s = LevelSceneOf(room);
    if (!s) return std::nullopt;
    return s->baseAmbienceColor;
}

}  // namespace ProjectHalcyra
