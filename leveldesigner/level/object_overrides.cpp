/*
 * Stores and restores a placed object's overrides as flat keys in its record. Object settings,
 * hierarchy flags and colliders form three groups, each led by an Overwrite flag; the other keys
 * of a group are written and read only when its flag is true. Lists become a count plus numbered
 * keys, and both functions build those names with the same two helpers so that they match. The
 * loader takes a stored count as an upper limit and cuts it to what the instance or the record can
 * hold.
 */
#include "leveldesigner/level/object_overrides.h"

#include <algorithm>

namespace Tavrel::LevelDesigner {

using ProjectHalcyra::SaveDataNodeParameters;

namespace {

// Index 2 with "Radius" gives Collider_2_Radius.
std::string ColliderKey(std::size_t j, const char* what) {
    return "Collider_" + std::to_string(j) + "_" + what;
}

std::string HierarchyKey(std::size_t i) {
    return "HierarchyGameObjectIndex_" + std::to_string(i) + "_Active";
}

}  // namespace

void SaveObjectOverrides(const ObjectOverrides& o, SaveDataNodeParameters& p) {
    p.AddParameter("OverwriteVexelObject", o.overwriteVexelObject);
    if (o.overwriteVexelObject) {
        p.AddParameter("VexelObjectIsStatic", o.isStatic);
        p.AddParameter("VexelObjectTag", o.tag);
        p.AddParameter("VexelObjectLayer", o.layer);
    }
    p.AddParameter("OverwriteHierarchy", o.overwriteHierarchy);
    if (o.overwriteHierarchy) {
        p.AddParameter("HierarchyGameObjectsCount", static_cast<std::int32_t>(o.hierarchyActive.size()));
        // Indexing a vector<bool> yields a bit proxy or a bool depending on constness; the cast
        // hands AddParameter a plain bool either way.
        for (std::size_t i = 0; i < o.hierarchyActive.size(); ++i)
            p.AddParameter(HierarchyKey(i), static_cast<bool>(o.hierarchyActive[i]));
    }
    p.AddParameter("OverwriteColliders", o.overwriteColliders);
    // Leaves the function, so the keys of any further group have to be added above this line.
    if (!o.overwriteColliders) return;
    // Counts colliders of kind Other too. Box, Other, Sphere gives 3; Collider_1 then has its two
    // flags but no Type key, and loading returns just the box and the sphere.
    p.AddParameter("CollidersCount", static_cast<std::int32_t>(o.colliders.size()));
    for (std::size_t j = 0; j < o.colliders.size(); ++j) {
        const ColliderRecord& c = o.colliders[j];
        p.AddParameter(ColliderKey(j, "IsTrigger"), c.isTrigger);
        p.AddParameter(ColliderKey(j, "ProvideContacts"), c.provideContacts);
        switch (c.kind) {
            case ColliderKind::Box:
                p.AddParameter(ColliderKey(j, "Type"), "Box");
                p.AddParameter(ColliderKey(j, "Center"), c.center);
                p.AddParameter(ColliderKey(j, "Size"), c.size);
                break;
            case ColliderKind::Capsule:
                p.AddParameter(ColliderKey(j, "Type"), "Capsule");
                p.AddParameter(ColliderKey(j, "Center"), c.center);
                p.AddParameter(ColliderKey(j, "Radius"), c.radius);
                p.AddParameter(ColliderKey(j, "Height"), c.height);
                p.AddParameter(ColliderKey(j, "Direction"), static_cast<std::int32_t>(c.direction));
                break;
            case ColliderKind::Sphere:
                p.AddParameter(ColliderKey(j, "Type"), "Sphere");
                p.AddParameter(ColliderKey(j, "Center"), c.center);
                p.AddParameter(ColliderKey(j, "Radius"), c.radius);
                break;
            case ColliderKind::Other:  // no form of its own: the flags only
                break;
        }
    }
}

ObjectOverrides LoadObjectOverrides(const SaveDataNodeParameters& p, std::size_t descendantCount) {
    ObjectOverrides o;
    o.overwriteVexelObject = p.GetParameterBoolValue("OverwriteVexelObject");
    if (o.overwriteVexelObject) {
        o.isStatic = p.GetParameterBoolValue("VexelObjectIsStatic");
        o.tag = p.GetParameterStringValue("VexelObjectTag");
        o.layer = p.GetParameterStringValue("VexelObjectLayer");
    }
    // When this is false hierarchyActive stays empty, but it is also empty for an override with no
    // descendants, so the flag has to be checked, not the list.
    o.overwriteHierarchy = p.GetParameterBoolValue("OverwriteHierarchy");
    if (o.overwriteHierarchy) {
        const std::int32_t n = std::max(p.GetParameterIntValue("HierarchyGameObjectsCount"), 0);
        // Ten stored flags for an instance with 7 descendants give 7. Three stored flags give 3,
        // and the remaining descendants get no entry. Negative counts became 0 above, before the
        // cast could make them huge.
        const std::size_t count = std::min(static_cast<std::size_t>(n), descendantCount);
        o.hierarchyActive.reserve(count);
        for (std::size_t i = 0; i < count; ++i) o.hierarchyActive.push_back(p.GetParameterBoolValue(HierarchyKey(i)));
    }
    o.overwriteColliders = p.GetParameterBoolValue("OverwriteColliders");
    if (o.overwriteColliders) {
        // A collider needs its type key to be made, so a count past the
        // record's keys can add nothing more.
        const std::int32_t m = std::max(p.GetParameterIntValue("CollidersCount"), 0);
        const std::size_t count = std::min(static_cast<std::size_t>(m), p.nodeParameters->size());
        for (std::size_t j = 0; j < count; ++j) {
            const std::string type = p.GetParameterStringValue(ColliderKey(j, "Type"));
            ColliderRecord c;
            if (type == "Box") {
                c.kind = ColliderKind::Box;
            } else if (type == "Capsule") {
                c.kind = ColliderKind::Capsule;
            } else if (type == "Sphere") {
                c.kind = ColliderKind::Sphere;
            } else {
                // Skips the record but not its index, so later colliders are still read under
                // their own j. The result can be shorter than the stored count.
                continue;
            }
            c.isTrigger = p.GetParameterBoolValue(ColliderKey(j, "IsTrigger"));
            c.provideContacts = p.GetParameterBoolValue(ColliderKey(j, "ProvideContacts"));
            c.center = p.GetParameterVector3Value(ColliderKey(j, "Center"));
            if (c.kind == ColliderKind::Box) c.size = p.GetParameterVector3Value(ColliderKey(j, "Size"));
            // Unknown types were skipped above, so anything that is not a box is a capsule or a
            // sphere, and both have a radius.
            if (c.kind != ColliderKind::Box) c.radius = p.GetParameterFloatValue(ColliderKey(j, "Radius"));
            if (c.kind == ColliderKind::Capsule) {
                c.height = p.GetParameterFloatValue(ColliderKey(j, "Height"));
                c.direction = p.GetParameterIntValue(ColliderKey(j, "Direction"));
            }
            // Fields the kind does not use keep their defaults, such as size for a sphere.
            o.colliders.push_back(c);
        }
    }
    return o;
}

}  // namespace Tavrel::LevelDesigner
