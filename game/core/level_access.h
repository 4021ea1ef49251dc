#pragma once
// How the game reaches the level model of a loaded level scene: the
// `GameLevel` on "[LEVEL]", its room container (child 0), the rooms
// (`LevelScene`) and a room's ambient colour. Reached through the type
// registry by type and field name, so this file is the one place that
// changes when the typed classes are used directly.

#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/color.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace ProjectHalcyra {

using GameLevelRef = engine::Ref<engine::Component>;
using LevelSceneRef = engine::Ref<engine::Component>;

inline constexpr const char* kLevelObjectName = "[LEVEL]";

// The object "[LEVEL]" among the roots of `scene` (or, without a scene, the
// first one found in any loaded scene, inactive ones included).
engine::GameObject* FindLevelObject(engine::Scene* scene);
// The `GameLevel` component of that object, or none.
engine::Component* GameLevelOf(engine::GameObject* levelObject);
// The level's room container (child 0 of "[LEVEL]").
engine::GameObject* RoomContainerOf(engine::GameObject* levelObject);
// A room by object name under the container, and the first room.
engine::GameObject* RoomObject(engine::GameObject* levelObject, const std::string& roomName);
engine::GameObject* FirstRoomObject(engine::GameObject* levelObject);
// The room's `LevelScene`, or none.
engine::Component* LevelSceneOf(engine::GameObject* room);
// The room's "baseAmbienceColor" (of its first component that has one).
std::optional<engine::Color> RoomAmbienceColor(engine::GameObject* room);
// The level's "levelIdent" ("" when none).
std::string LevelIdentOf(engine::Component* gameLevel);
// Calls the level's load hook "InitializeGameLevel" when it has one.
void InitializeGameLevel(engine::Component* gameLevel);

}  // namespace ProjectHalcyra
