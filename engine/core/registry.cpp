/*
 * Keeps the table of registered types and turns the reference paths of scenes and templates into
 * objects. Types are added during static initialisation, a base before the types derived from it,
 * and are then found by name or walked through their base chain. References are collected with
 * Defer while objects are built, then ResolveAll looks up each target and hands it to the stored
 * callback.
 */
#include "engine/core/registry.h"

#include <deque>
#include <map>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace engine {

namespace {
struct RegistryData {
    std::map<std::string, TypeInfo*, std::less<>> byName;
    std::map<std::string, TypeInfo*, std::less<>> byFullName;
    std::vector<TypeInfo*> all;
};
// Created on first use, since registration runs from static initialisers in several files, in no
// fixed order.
RegistryData& Data() {
    static RegistryData d;
    return d;
}
}  // namespace

namespace detail {
std::string ShortTypeName(std::string_view full) {
    auto pos = full.rfind("::");
    return std::string(pos == std::string_view::npos ? full : full.substr(pos + 2));
}
TypeInfo& NewTypeInfo() {
    static std::deque<TypeInfo> store;  // stable addresses
    return store.emplace_back();
}
}  // namespace detail

bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

// The most derived type is searched first, so its field hides a base field of the same name.
const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const FieldInfo& f : t->fields)
            if (f.name == fieldName) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view methodName) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const MethodInfo& m : t->methods)
            if (m.name == methodName) return &m;
    return nullptr;
}

std::vector<const FieldInfo*> TypeInfo::AllFields() const {
    std::vector<const TypeInfo*> chain;
    // Inserting at the front reverses the walk: for a Door derived from Behaviour it meets Door
    // first, yet Behaviour ends up ahead of it.
    for (const TypeInfo* t = this; t; t = t->base) chain.insert(chain.begin(), t);
    std::vector<const FieldInfo*> out;
    for (const TypeInfo* t : chain)
        for (const FieldInfo& f : t->fields) out.push_back(&f);
    return out;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    auto& d = Data();
    if (auto it = d.byFullName.find(name); it != d.byFullName.end()) return it->second;
    if (auto it = d.byName.find(name); it != d.byName.end()) return it->second;
    return nullptr;
}

std::vector<const TypeInfo*> TypeRegistry::All() {
    return std::vector<const TypeInfo*>(Data().all.begin(), Data().all.end());
}

void TypeRegistry::Add(TypeInfo* info) {
    auto& d = Data();
    // emplace keeps the first type under a shared short name; the later one is found by its full
    // name only.
    auto [it, fresh] = d.byName.emplace(info->name, info);
    if (!fresh && it->second != info)
        Log::Warning("[TypeRegistry] two types named " + info->name + ": " + it->second->fullName + " and " +
                     info->fullName + "; scene files must use the full name");
    d.byFullName[info->fullName] = info;
    d.all.push_back(info);
}

// ---- reference paths ----

void LoadContext::Defer(std::string path, std::function<void(Object*)> apply, const TypeInfo* componentType) {
    fixups_.push_back({std::move(path), std::move(apply), componentType});
}

Object* LoadContext::Resolve(const std::string& fullPath, const TypeInfo* componentType) const {
    std::string path = fullPath;
    std::string typeName;
    // "Rooms/Hall:Door" splits at the last colon into the type "Door" and the path "Rooms/Hall",
    // which below becomes the root "Rooms" and the rest "Hall".
    if (auto colon = path.rfind(':'); colon != std::string::npos) {
        typeName = path.substr(colon + 1);
        path = path.substr(0, colon);
    }
    GameObject* go = nullptr;
    if (path.empty() || path == ".") {
        go = roots.empty() ? nullptr : roots.front();
    } else {
        auto slash = path.find('/');
        std::string first = path.substr(0, slash);
        std::string rest = slash == std::string::npos ? "" : path.substr(slash + 1);
        // Roots may share a name, so a match lacking the rest of the path does not end the search.
        for (GameObject* r : roots) {
            if (r->name() != first) continue;
            if (rest.empty()) {
                go = r;
            } else if (Transform* t = r->transform()->Find(rest)) {
                go = t->gameObject();
            }
            if (go) break;
        }
        // Template paths are relative to the template's root.
        if (!go && roots.size() == 1 && roots.front()->name() != first) {
            if (Transform* t = roots.front()->transform()->Find(path)) go = t->gameObject();
        }
    }
    if (!go) return nullptr;
    // A type written in the path replaces the caller's; with neither, the object itself is
    // returned.
    const TypeInfo* want = componentType;
    if (!typeName.empty()) want = TypeRegistry::Find(typeName);
    if (!want) return go;
    for (auto& c : go->components())
        if (c->GetType().IsA(*want)) return c.get();
    return nullptr;
}

void LoadContext::ResolveAll() {
    for (auto& f : fixups_) {
        Object* o = Resolve(f.path, f.type);
        if (!o)
            Log::Error("[Scene] " + source + ": reference '" + f.path + "' not found");
        // Runs for a missing target too, so the callback must accept null.
        f.apply(o);
    }
    fixups_.clear();
}

// ---- Component's own type information ----

TypeInfo& Component::StaticType() {
    static TypeInfo* t = nullptr;
    if (!t) {
        // t is set before the type is described, so a nested StaticType call returns this entry
        // instead of starting another.
        t = &detail::NewTypeInfo();
        DefineType<Component, void>(*t, "engine::Component", &Component::DescribeType);
    }
    return *t;
}
// Forces registration at load, even if nothing else asks for the type.
static const bool yuvo_registered_component = (Component::StaticType(), true);

}  // namespace engine
