/*
 * Builds game objects from parsed JSON by recursion. BuildObject creates one object, or a whole
 * template, passes its entry to ApplyObjectKeys, then calls itself for the children.
 * ApplyObjectKeys sets the plain keys first, then the components with their fields, and the pose
 * last. The LoadContext travels through all of these calls down to the field readers, and its
 * references are resolved only after the tree they belong to exists. Errors leave as exceptions
 * and nothing here undoes partial work, so the caller has to deal with objects already built.
 */
#include "engine/core/scene_loader.h"
#include "engine/core/json_file.h"

#include <fstream>
#include <sstream>

#include "engine/core/behaviour.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace engine {

Json SceneLoader::ReadJsonFile(const std::string& path) { return ReadJsonFileOr<SceneFormatError>(path, "scene"); }

namespace {

void ApplyComponentFields(Component* c, const Json& entry, LoadContext& ctx) {
    const TypeInfo& type = c->GetType();
    for (auto it = entry.begin(); it != entry.end(); ++it) {
        const std::string& key = it.key();
        if (key == "type") continue;
        // Handled apart from the registered fields because it goes through Behaviour::SetEnabled.
        // On a component that is not a Behaviour the key is accepted and has no effect.
        if (key == "enabled") {
            if (auto* b = dynamic_cast<Behaviour*>(c)) {
                if (!it.value().is_boolean()) throw SceneFormatError("'enabled' of " + type.name + " must be a boolean");
                b->SetEnabled(it.value().get<bool>());
            }
            continue;
        }
        const FieldInfo* f = type.FindField(key);
        if (!f) throw SceneFormatError("unknown field '" + key + "' of " + type.name);
        // A ValueError is raised again with the type and key in front, so the message tells which
        // field in the file was wrong.
        try {
            f->fromJson(c, it.value(), ctx);
        } catch (const ValueError& e) {
            throw SceneFormatError(type.name + "." + key + ": " + e.what());
        }
    }
}

// Matches the exact type, so a component of a derived type does not count, and the first match
// wins. A rect transform entry therefore finds no match on an object with a plain transform and is
// added.
Component* FindOrAdd(GameObject* go, const TypeInfo& type, bool add) {
    for (auto& c : go->components())
        if (&c->GetType() == &type) return c.get();
    return add ? go->AddComponent(type) : nullptr;
}

}  // namespace

// Only keys present in the entry touch the object. This lets the same code fill a new object and
// apply a sparse override to one that is already set up.
void SceneLoader::ApplyObjectKeys(GameObject* go, const Json& j, LoadContext& ctx, bool isOverride) {
    if (!j.is_object()) throw SceneFormatError("an object entry must be a JSON object");
    if (auto it = j.find("name"); it != j.end()) go->SetName(it->get<std::string>());
    if (auto it = j.find("tag"); it != j.end()) go->SetTag(it->get<std::string>());
    if (auto it = j.find("layer"); it != j.end()) {
        int layer = it->get<int>();
        if (layer < 0 || layer > 31) throw SceneFormatError("layer outside 0..31 on " + go->name());
        go->SetLayer(layer);
    }
    if (auto it = j.find("static"); it != j.end()) go->SetStatic(it->get<bool>());
    if (auto it = j.find("active"); it != j.end()) go->SetActive(it->get<bool>());
    // Components first: a rect transform replaces the transform before the pose is set.
    if (auto it = j.find("components"); it != j.end()) {
        if (!it->is_array()) throw SceneFormatError("'components' must be a list");
        for (const Json& entry : *it) {
            if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string())
                throw SceneFormatError("a component entry needs a \"type\" on " + go->name());
            const std::string typeName = entry["type"].get<std::string>();
            // The registry can also hold types that are not components, so being found is not
            // enough.
            const TypeInfo* type = TypeRegistry::Find(typeName);
            if (!type || !type->isComponent) throw SceneFormatError("unknown component type " + typeName);
            // In an override, an entry changes the existing component of that type.
            Component* c = isOverride || type->IsA(Transform::StaticType()) ? FindOrAdd(go, *type, true)
                                                                            : go->AddComponent(*type);
            if (!c) throw SceneFormatError("cannot add " + typeName + " to " + go->name());
            ApplyComponentFields(c, entry, ctx);
        }
    }
    // Fetched after the component loop, since a pointer taken earlier would refer to a transform
    // that a rect transform has replaced.
    Transform* t = go->transform();
    try {
        if (auto it = j.find("position"); it != j.end()) t->SetLocalPosition(detail::JsonVector3(*it));
        if (auto it = j.find("rotation"); it != j.end()) t->SetLocalRotation(detail::JsonQuaternion(*it));
        if (auto it = j.find("scale"); it != j.end()) t->SetLocalScale(detail::JsonVector3(*it));
    } catch (const ValueError& e) {
        throw SceneFormatError(go->name() + ": " + e.what());
    }
}

GameObject* SceneLoader::BuildObject(const Json& j, Transform* parent, Scene* scene, LoadContext& ctx) {
    if (!j.is_object()) throw SceneFormatError("an object entry must be a JSON object");
    GameObject* go = nullptr;
    // Later steps win: first the template's own content, then this entry's keys, then the
    // overrides. An override for "." thus beats the same key written directly in the entry.
    if (auto tpl = j.find("template"); tpl != j.end()) {
        const std::string path = tpl->get<std::string>();
        auto data = Resources::LoadJson("templates/" + path);
        if (!data) throw SceneFormatError("template " + path + " not found");
        // References inside a template resolve within the template.
        LoadContext inner;
        inner.source = "template " + path;
        // The template's root entry may itself name a template, which this call handles in the
        // same way.
        go = BuildObject(*data, parent, scene, inner);
        // The root must be set before resolving, as it is where the template's references are
        // looked up. This happens before the entry's keys and overrides, whose own references go
        // to the outer context instead.
        inner.roots = {go};
        inner.ResolveAll();
        ApplyObjectKeys(go, j, ctx, true);
        if (auto ov = j.find("overrides"); ov != j.end()) {
            if (!ov->is_object()) throw SceneFormatError("'overrides' must map child paths to entries");
            for (auto it = ov->begin(); it != ov->end(); ++it) {
                // "." is the template's root; other keys are paths such as "Body/Arm". Each path
                // is looked up when its turn comes, so a rename by an earlier override already
                // counts.
                Transform* target = it.key() == "." ? go->transform() : go->transform()->Find(it.key());
                if (!target) throw SceneFormatError("override path '" + it.key() + "' not in template " + path);
                ApplyObjectKeys(target->gameObject(), it.value(), ctx, true);
            }
        }
    } else {
        std::string name = j.value("name", std::string("GameObject"));
        go = parent ? GameObject::Create(name, parent) : GameObject::CreateIn(name, scene);
        ApplyObjectKeys(go, j, ctx, false);
    }
    // Also runs for a template, so children listed in the entry come after those the template
    // brought along.
    if (auto ch = j.find("children"); ch != j.end()) {
        if (!ch->is_array()) throw SceneFormatError("'children' must be a list");
        for (const Json& c : *ch) BuildObject(c, go->transform(), scene, ctx);
    }
    return go;
}

}  // namespace engine
