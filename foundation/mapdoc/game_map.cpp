/*
 * Colours and searches a room's map drawing by walking its transform tree. Each room operation
 * first finds a named part through DrawingPart and does nothing, or returns null, when that part
 * is absent. Floor painting and blinking share one walk over the tile faces, while doors and extra
 * markers are found through interfaces. Components are matched by registered field, type name or
 * interface, so renaming any of these breaks the match without a compile error here.
 */
#include "foundation/mapdoc/game_map.h"

#include "engine/core/log.h"
#include "foundation/localization/vrax_localizator.h"

namespace ProjectHalcyra {

namespace {

constexpr const char* kBlinkerTypeName = "PingPongColor";

// The tile's image: the first component of the object with a registered
// colour field "color" (an image, a sprite). Painted through the registry, so
// this layer names no widget type.
void PaintImage(engine::GameObject& obj, engine::Color color) {
    for (const auto& c : obj.components()) {
        if (c->IsPendingDestroy()) continue;
        const engine::FieldInfo* f = c->GetType().FindField("color");
        // A "color" field of another type is passed over, since the value set below is a Color;
        // the search then goes on to the next component.
        if (!f || f->typeName != "Color") continue;
        f->set(c.get(), engine::Value(color));
        return;
    }
}

bool IsBlinker(const engine::TypeInfo& type) {
    // Walks up the base types, so a component derived from the blinker type counts as well.
    for (const engine::TypeInfo* t = &type; t; t = t->base)
        if (t->name == kBlinkerTypeName) return true;
    return false;
}

// The first child of every floor tile of the drawing.
template <class F>
void ForEachTileFace(const GameMapScene& room, F&& f) {
    engine::Transform* floor = room.DrawingPart("FLOOR");
    if (!floor) return;
    // A tile without a first child is skipped and the remaining tiles are still visited.
    for (int i = 0; i < floor->childCount(); ++i)
        if (engine::Transform* face = floor->GetChild(i)->GetChild(0)) f(*face->gameObject());
}

// Searches in pre-order: a child's own marker is compared before its descendants, and its whole
// subtree before the next sibling. With equal idents, a marker deep under the first child
// therefore wins over one directly on the second.
IGameMapDoorMarker* FindShownDoor(engine::Transform& t, std::string_view doorIdent) {
    for (int i = 0; i < t.childCount(); ++i) {
        engine::Transform* child = t.GetChild(i);
        if (!child->gameObject()->activeSelf()) continue;  // hides its whole subtree
        if (auto* door = child->gameObject()->GetComponent<IGameMapDoorMarker>();
            door && door->GetDoorIdent() == doorIdent)
            return door;
        if (IGameMapDoorMarker* deeper = FindShownDoor(*child, doorIdent)) return deeper;
    }
    return nullptr;
}

}  // namespace

engine::Transform* GameMapScene::DrawingPart(std::string_view name) const {
    // The reference may be unset; returning null here lets every caller treat a missing drawing
    // like a missing part.
    engine::Transform* drawing = sceneTransform.get();
    if (!drawing) return nullptr;
    // Looks at direct children only, and the first one wins when names repeat.
    for (int i = 0; i < drawing->childCount(); ++i)
        if (engine::Transform* child = drawing->GetChild(i); child->name() == name) return child;
    return nullptr;
}

void GameMapScene::SetState(SceneState targetState) {
    // Stays transparent unless a known state replaces it; this is the colour the default case
    // paints with.
    engine::Color color = engine::Color::clear();
    switch (targetState) {
        case SceneState::Unknown:
        case SceneState::NotCompleteSearch:
        case SceneState::CompleteSearch: {
            // Stored before the window is looked up, so the early return below cannot lose the new
            // state.
            sceneState = targetState;
            const auto* window = engine::GameObject::FindObjectOfType<IGameMapFloorColors>(true);
            if (!window) {
                engine::Log::Warning("[GameMapScene] no map window for the floor colours of '" + sceneName + "'");
                return;
            }
            color = targetState == SceneState::Unknown             ? window->GetBaseFloorColor()
                    : targetState == SceneState::NotCompleteSearch ? window->GetSearchFloorColor()
                                                                   : window->GetCompleteFloorColor();
            break;
        }
        default:
            break;  // not a state: transparent, the stored state stays
    }
    ForEachTileFace(*this, [&](engine::GameObject& face) { PaintImage(face, color); });
}

IGameMapDoorMarker* GameMapScene::GetDoorInScene(std::string_view doorIdent) const {
    engine::Transform* doors = DrawingPart("DOORS");
    // FindShownDoor tests only the children of what it is given, so the active state of "DOORS"
    // itself must be tested here.
    if (!doors || !doors->gameObject()->activeSelf()) return nullptr;
    return FindShownDoor(*doors, doorIdent);
}

engine::GameObject* GameMapScene::GetExtraObjectInScene(std::string_view ident) const {
    engine::Transform* extra = DrawingPart("EXTRA");
    if (!extra) return nullptr;
    for (int i = 0; i < extra->childCount(); ++i) {
        engine::GameObject* child = extra->GetChild(i)->gameObject();
        // Compares every extra marker on the child, so one object can answer to several idents.
        for (IGameMapExtraMarker* marker : child->GetComponents<IGameMapExtraMarker>())
            if (marker->GetExtraIdent() == ident) return child;
    }
    return nullptr;
}

void GameMapScene::FloorBlinkPingPongSetActive(bool value) const {
    ForEachTileFace(*this, [&](engine::GameObject& face) {
        for (const auto& c : face.components()) {
            if (c->IsPendingDestroy() || !IsBlinker(c->GetType())) continue;
            // Enabling belongs to Behaviour, so the component is cast first. The loop does not
            // stop at a match: several blinkers on one face are all switched.
            if (auto* blinker = dynamic_cast<engine::Behaviour*>(c.get())) blinker->SetEnabled(value);
        }
    });
}

// Looked up on every call; nothing is cached here that a language change would have to refresh.
std::string GameMap::GetLocationName() const { return VRAX::VRAXLocalizator::GetText(locationName); }

}  // namespace ProjectHalcyra

YUVO_REGISTER_RECORD(ProjectHalcyra::GameMapScene) {
    using ProjectHalcyra::GameMapScene;
    // sceneState is saved as its number, so renumbering SceneState would change the meaning of
    // existing data.
    type.Field("sceneName", &GameMapScene::sceneName)
        .Field("sceneState", &GameMapScene::sceneState)
        .Field("sceneTransform", &GameMapScene::sceneTransform);
}

YUVO_REGISTER(ProjectHalcyra::GameMap) {
    using ProjectHalcyra::GameMap;
    type.Field("locationName", &GameMap::locationName).Field("mapScenes", &GameMap::mapScenes);
}
