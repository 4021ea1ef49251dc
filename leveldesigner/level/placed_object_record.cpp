/*
 * Builds the node that stores one placed object and keeps the object id counter ahead of the ids
 * in use. Both id functions combine After with std::max, so the counter can rise but never fall.
 */
#include "leveldesigner/level/placed_object_record.h"

#include <algorithm>
#include <limits>

namespace Tavrel::LevelDesigner {

using ProjectHalcyra::SaveDataNodeParameters;
using ProjectHalcyra::SaveDataNodeParametersPtr;

SaveDataNodeParametersPtr MakeGameObjectNode(const PlacedObjectRecord& o,
                                             const std::function<void(SaveDataNodeParameters&)>& componentKeys) {
    SaveDataNodeParametersPtr p = SaveDataNodeParameters::Create("GameObject");
    p->AddParameter("ObjName", o.objName);
    p->AddParameter("Pos", o.pos);
    p->AddParameter("Rot", o.rot);
    p->AddParameter("Scl", o.scl);
    p->AddParameter("ObjId", o.objId);
    p->AddParameter("Layer", o.layer);
    // Calling an empty std::function would throw std::bad_function_call, hence the test.
    if (componentKeys) componentKeys(*p);
    SaveObjectOverrides(o.overrides, *p);
    p->AddParameter("ScenePath", o.scenePath);
    return p;
}

namespace {

std::int32_t After(std::int32_t id) {
    // Adding one to the largest value would overflow a signed integer.
    return id == std::numeric_limits<std::int32_t>::max() ? id : id + 1;
}

}  // namespace

std::int32_t NextObjectIdAfterLoad(std::int32_t createObjId, std::span<const std::int32_t> usedIds) {
    std::int32_t next = createObjId;
    // With createObjId 5 and used ids 3 and 9, next goes 5, 5, 10.
    for (std::int32_t id : usedIds) next = std::max(next, After(id));
    return next;
}

std::int32_t NextObjectIdAfterSet(std::int32_t nextId, std::int32_t setId) {
    return std::max(nextId, After(setId));
}

}  // namespace Tavrel::LevelDesigner
