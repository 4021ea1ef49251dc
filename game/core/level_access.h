#pragma once
// How the game reaches the level model of a loaded level scene: the
// `GameLevel` on "[LEVEL]", its room container (child 0) and the rooms
// (`LevelScene`) under it.

#include <optional>
#include <string>

#include "engine/core/object.h"
#include "engine/math/color.h"
#include "foundation/level/game_level.h"
#include "foundation/level/level_scene.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace ProjectHalcyra {

using GameLevelRef = engine::Ref<GameLevel>;
using LevelSceneRef = engine::Ref<LevelScene>;

inline constexpr const char* kLevelObjectName = "[LEVEL]";

// The object "[LEVEL]" among the roots of `scene` (or, without a scene, the
// first one found in any loaded scene, inactive ones included).
engine::GameObject* FindLevelObject(engine::Scene* scene);
// The `GameLevel` of that object, or none.
GameLevel* GameLevelOf(engine::GameObject* levelObject);
// The level's room container (child 0 of "[LEVEL]").
engine::GameObject* RoomContainerOf(engine::GameObject* levelObject);
// A room by object name under the container, and the first room.
engine::GameObject* RoomObject(engine::GameObject* levelObject, const std::string& roomName);
engine::GameObject* FirstRoomObject(engine::GameObject* levelObject);
// The room's `LevelScene`, or none.
LevelScene* LevelSceneOf(engine::GameObject* room);
// The room's "baseAmbienceColor"; none without a `LevelScene`.
std::optional<engine::Color> RoomAmbienceColor(engine::GameObject* room);

}  // namespace ProjectHalcyra
