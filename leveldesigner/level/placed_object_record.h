#pragma once
// The "GameObject" record of one placed object in a level file, and the rule
// that picks the next object id.

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "engine/math/vector.h"
#include "foundation/savedata/save_data.h"
#include "leveldesigner/level/object_overrides.h"

namespace Tavrel::LevelDesigner {

struct PlacedObjectRecord {
    std::string objName;  // the template's name
    engine::Vector3 pos{};
    engine::Vector3 rot{};
    engine::Vector3 scl{1.0f, 1.0f, 1.0f};
    std::int32_t objId = 0;
    std::string layer;  // scene layer name
    ObjectOverrides overrides;
    std::string scenePath;  // container name, or "[ENVIRONMENT]/" + name
};

// The record's keys in writing order: the object's own, then those of its
// template's components (`componentKeys`, may be empty), then the overrides,
// then "ScenePath". A repeated key raises SaveDataDuplicateKeyError.
ProjectHalcyra::SaveDataNodeParametersPtr MakeGameObjectNode(
    const PlacedObjectRecord& object,
    const std::function<void(ProjectHalcyra::SaveDataNodeParameters&)>& componentKeys = {});

// The id the next placed object gets after a load: the level's stored
// "CreateObjID", but past every id already in use.
std::int32_t NextObjectIdAfterLoad(std::int32_t createObjId, std::span<const std::int32_t> usedIds);

// A hand-set object id moves the next id past it.
std::int32_t NextObjectIdAfterSet(std::int32_t nextId, std::int32_t setId);

}  // namespace Tavrel::LevelDesigner
