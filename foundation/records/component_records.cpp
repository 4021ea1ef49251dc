/*
 * Connects the saving and loading code to the components of an object; it keeps no state and
 * leaves the meaning of a record's keys to each component.
 */
#include "foundation/records/component_records.h"

#include "foundation/level/scene_game_object.h"

namespace ProjectHalcyra {

bool IsOwnObjectId(const engine::Component& component, std::int32_t objId) {
    const SceneGameObject* id = component.GetComponent<SceneGameObject>();
    // The null test comes first, so an object without a SceneGameObject matches no id, not even 0.
    return id && id->objectId == objId;
}

bool OfferGameComponentData(const engine::GameObject& group, std::int32_t objId, const SaveDataNodeParameters& data) {
    for (IGameSaveLoadComponentData* c : group.GetComponentsInChildren<IGameSaveLoadComponentData>(false))
        if (c->LoadGameComponentData(objId, data)) return true;
    // Also reached when the group holds no such component, so the result does not tell that case
    // from a refusal by all.
    return false;
}

}  // namespace ProjectHalcyra

namespace Tavrel {

ProjectHalcyra::ParameterMapPtr SaveTavrelComponentsData(const engine::GameObject& obj,
                                                         ProjectHalcyra::ParameterMapPtr oParams) {
    // oParams is passed as a copy, not moved, so it still holds the record when a component gives
    // back null.
    for (ITavrelSaveLoadComponentData* c : obj.GetComponents<ITavrelSaveLoadComponentData>()) {
        // A component that gives no map back leaves the record as it was.
        if (ProjectHalcyra::ParameterMapPtr next = c->SaveTavrelComponentData(oParams)) oParams = std::move(next);
    }
    return oParams;
}

void LoadTavrelComponentsData(const engine::GameObject& obj, const ProjectHalcyra::SaveDataNodeParameters& data) {
    for (ITavrelSaveLoadComponentData* c : obj.GetComponents<ITavrelSaveLoadComponentData>())
        c->LoadTavrelComponentData(data);
}

}  // namespace Tavrel
