#pragma once
// The user's overrides of a placed object as stored in its "GameObject"
// record: engine settings (static flag, tag, engine layer), the active flags
// of its descendants and its own colliders.

#include <cstddef>
#include <string>
#include <vector>

#include "engine/math/vector.h"
#include "foundation/savedata/save_data.h"

namespace Tavrel::LevelDesigner {

enum class ColliderKind { Box, Capsule, Sphere, Other };

struct ColliderRecord {
    ColliderKind kind = ColliderKind::Box;
    bool isTrigger = false;
    bool provideContacts = false;
    engine::Vector3 center{};
    engine::Vector3 size{};  // box
    float radius = 0.0f;     // capsule, sphere
    float height = 0.0f;     // capsule
    int direction = 0;       // capsule axis: 0 X, 1 Y, 2 Z
};

struct ObjectOverrides {
    bool overwriteVexelObject = false;
    bool isStatic = false;
    std::string tag;
    std::string layer;  // engine layer name

    bool overwriteHierarchy = false;
    std::vector<bool> hierarchyActive;  // descendants in depth-first pre-order

    bool overwriteColliders = false;
    std::vector<ColliderRecord> colliders;  // in their order on the object
};

// Adds the record's keys to `params` (SaveDataDuplicateKeyError when one
// is already there).
void SaveObjectOverrides(const ObjectOverrides& overrides, ProjectHalcyra::SaveDataNodeParameters& params);

// Reads a record of a read document. The hierarchy flags are cut to the
// `descendantCount` the new instance has; colliders of no known type are
// left out (the object's own colliders of other kinds stay as they are).
ObjectOverrides LoadObjectOverrides(const ProjectHalcyra::SaveDataNodeParameters& params, std::size_t descendantCount);

}  // namespace Tavrel::LevelDesigner
