#include "game/core/level_access.h"

#include "engine/core/action_list.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "game/core/widget_fields.h"

namespace ProjectHalcyra {

engine::GameObject* FindLevelObject(engine::Scene* scene) {
    if (!scene) return engine::GameObject::FindIncludingInactive(kLevelObjectName);
    for (engine::GameObject* root : scene->GetRootGameObjects())
        if (root->name() == kLevelObjectName && !root->IsPendingDestroy()) return root;
    return nullptr;
}

engine::Component* GameLevelOf(engine::GameObject* levelObject) {
    return levelObject ? levelObject->GetComponent("GameLevel") : nullptr;
}

engine::GameObject* RoomContainerOf(engine::GameObject* levelObject) { return ChildAt(levelObject, 0); }

engine::GameObject* RoomObject(engine::GameObject* levelObject, const std::string& roomName) {
    engine::GameObject* container = RoomContainerOf(levelObject);
    for (int i = 0; container; ++i) {
        engine::GameObject* room = ChildAt(container, i);
        if (!room) break;
        if (room->name() == roomName) return room;
    }
    return nullptr;
}

engine::GameObject* FirstRoomObject(engine::GameObject* levelObject) { return ChildAt(RoomContainerOf(levelObject), 0); }

engine::Component* LevelSceneOf(engine::GameObject* room) { return room ? room->GetComponent("LevelScene") : nullptr; }

std::optional<engine::Color> RoomAmbienceColor(engine::GameObject* room) {
    if (!room) return std::nullopt;
    engine::Value v = GetWidgetField(room, "baseAmbienceColor");
    if (v.kind() != engine::ValueKind::Color) return std::nullopt;
    return v.AsColor();
}

std::string LevelIdentOf(engine::Component* gameLevel) {
    if (!gameLevel) return {};
    const engine::FieldInfo* f = gameLevel->GetType().FindField("levelIdent");
    if (!f) return {};
    engine::Value v = f->get(gameLevel);
    return v.kind() == engine::ValueKind::String ? v.AsString() : std::string();
}

void InitializeGameLevel(engine::Component* gameLevel) {
    if (gameLevel && gameLevel->GetType().FindMethod("InitializeGameLevel"))
        engine::CallMethod(gameLevel, "InitializeGameLevel", {});
}

}  // namespace ProjectHalcyra
