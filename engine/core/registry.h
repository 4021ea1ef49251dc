#pragma once
// The type registry: every component type (and every plain record type used in
// component fields) registers its name, a factory, its fields and the methods
// that may be called by name. Scene loading, SendMessage, animation events,
// action lists, reward callbacks and set-field-by-name all go through it.
//
//   class Door : public engine::Behaviour {
//       YUVO_COMPONENT(Door, engine::Behaviour)
//   public:
//       float openAngle = 90;
//       void Open();
//   };
//   // door.cpp
//   YUVO_REGISTER(Door) {
//       type.Field("openAngle", &Door::openAngle).Method("Open", &Door::Open);
//   }

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/value.h"

namespace engine {

using Json = nlohmann::ordered_json;

class GameObject;
class Component;
class TypeInfo;

// Resolves object references written as paths while a scene or template is
// built; references are set once every object of it exists.
class LoadContext {
public:
    // root objects the paths start from, in order
    std::vector<GameObject*> roots;
    std::string source;  // scene or template name, for error lines

    void Defer(std::string path, std::function<void(Object*)> apply, const TypeInfo* componentType);
    // Resolves every deferred reference; unresolved ones are logged and left none.
    void ResolveAll();
    Object* Resolve(const std::string& path, const TypeInfo* componentType) const;

private:
    struct Fixup {
        std::string path;
        std::function<void(Object*)> apply;
        const TypeInfo* type;
    };
    std::vector<Fixup> fixups_;
};

// Maps originals to copies while a subtree is duplicated, so references inside
// the subtree point into the copy.
class CloneContext {
public:
    std::unordered_map<const Object*, Object*> map;
    Object* Remap(Object* o) const {
        auto it = map.find(o);
        return it == map.end() ? o : it->second;
    }
};

// How one C++ type is boxed, named and read from scene JSON. Specialise for
// asset handles and other field types.
template <class T, class Enable = void>
struct FieldTraits;

struct FieldInfo {
    std::string name;
    std::string typeName;  // "Boolean", "Int32", "Single", "String", "Vector3", "Color", ...
    std::function<Value(const void*)> get;
    std::function<void(void*, const Value&)> set;
    std::function<void(void*, const Json&, LoadContext&)> fromJson;
    std::function<Json(const void*)> toJson;
    std::function<void(void* dst, const void* src, const CloneContext&)> copy;
};

struct MethodInfo {
    std::string name;
    ValueKind argKind = ValueKind::None;  // None: no argument
    std::function<void(void*, const Value&)> call;
};

class TypeInfo {
public:
    std::string name;       // short name used in scene files ("GameTrigger")
    std::string fullName;   // with namespace ("ProjectHalcyra::GameTrigger")
    const TypeInfo* base = nullptr;
    bool isComponent = false;
    bool isAbstract = false;
    std::function<Component*(GameObject*)> addTo;  // none for abstract types and records
    std::function<void*()> createRecord;           // records only
    std::function<void(void*)> destroyRecord;
    std::vector<FieldInfo> fields;                 // own fields, in registration order
    std::vector<MethodInfo> methods;

    bool IsA(const TypeInfo& other) const;
    // Searches this type, then its bases.
    const FieldInfo* FindField(std::string_view fieldName) const;
    const MethodInfo* FindMethod(std::string_view methodName) const;
    // Every field of the type and its bases, bases first.
    std::vector<const FieldInfo*> AllFields() const;
};

class TypeRegistry {
public:
    static const TypeInfo* Find(std::string_view name);  // short or full name
    static std::vector<const TypeInfo*> All();
    static void Add(TypeInfo* info);
};

template <class C>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class F>
    TypeBuilder& Field(std::string name, F C::*member) {
        using Tr = FieldTraits<F>;
        FieldInfo f;
        f.name = std::move(name);
        f.typeName = Tr::TypeName();
        f.get = [member](const void* o) { return Tr::ToValue(static_cast<const C*>(o)->*member); };
        f.set = [member](void* o, const Value& v) { Tr::FromValue(static_cast<C*>(o)->*member, v); };
        f.fromJson = [member](void* o, const Json& j, LoadContext& ctx) {
            Tr::FromJson(static_cast<C*>(o)->*member, j, ctx);
        };
        f.toJson = [member](const void* o) { return Tr::ToJson(static_cast<const C*>(o)->*member); };
        f.copy = [member](void* d, const void* s, const CloneContext& ctx) {
            Tr::Copy(static_cast<C*>(d)->*member, static_cast<const C*>(s)->*member, ctx);
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A field whose writes by name (animation curves, inspectors, SetField) go
    // through the component's setter, so that it can redraw or relayout.
    // Scene files still fill the member directly while the object is built.
    template <class F, class S>
    TypeBuilder& Property(std::string name, F C::*member, void (C::*setter)(S)) {
        Field(std::move(name), member);
        using Tr = FieldTraits<F>;
        info_.fields.back().set = [setter](void* o, const Value& v) {
            F value{};
            Tr::FromValue(value, v);
            (static_cast<C*>(o)->*setter)(value);
        };
        return *this;
    }

    TypeBuilder& Method(std::string name, void (C::*fn)()) {
        return AddMethod(std::move(name), ValueKind::None, [fn](void* o, const Value&) { (static_cast<C*>(o)->*fn)(); });
    }
    TypeBuilder& Method(std::string name, void (C::*fn)(int)) {
        return AddMethod(std::move(name), ValueKind::Int,
                         [fn](void* o, const Value& v) { (static_cast<C*>(o)->*fn)(v.AsInt()); });
    }
    TypeBuilder& Method(std::string name, void (C::*fn)(float)) {
        return AddMethod(std::move(name), ValueKind::Float,
                         [fn](void* o, const Value& v) { (static_cast<C*>(o)->*fn)(v.AsFloat()); });
    }
    TypeBuilder& Method(std::string name, void (C::*fn)(bool)) {
        return AddMethod(std::move(name), ValueKind::Bool,
                         [fn](void* o, const Value& v) { (static_cast<C*>(o)->*fn)(v.AsBool()); });
    }
    TypeBuilder& Method(std::string name, void (C::*fn)(std::string)) {
        return AddMethod(std::move(name), ValueKind::String,
                         [fn](void* o, const Value& v) { (static_cast<C*>(o)->*fn)(v.AsString()); });
    }
    TypeBuilder& Method(std::string name, void (C::*fn)(const std::string&)) {
        return AddMethod(std::move(name), ValueKind::String,
                         [fn](void* o, const Value& v) { (static_cast<C*>(o)->*fn)(v.AsString()); });
    }
    TypeBuilder& Method(std::string name, void (C::*fn)(Object*)) {
        return AddMethod(std::move(name), ValueKind::Object,
                         [fn](void* o, const Value& v) { (static_cast<C*>(o)->*fn)(v.AsObject()); });
    }
    TypeBuilder& Method(std::string name, void (C::*fn)(GameObject*));

private:
    TypeBuilder& AddMethod(std::string name, ValueKind kind, std::function<void(void*, const Value&)> call) {
        info_.methods.push_back({std::move(name), kind, std::move(call)});
        return *this;
    }
    TypeInfo& info_;
};

namespace detail {
std::string ShortTypeName(std::string_view full);
TypeInfo& NewTypeInfo();
}  // namespace detail

// Fills the TypeInfo of C once; used by YUVO_REGISTER. The name is set before
// the fields are described, so a type may hold references to its own kind.
template <class C, class Base>
TypeInfo& DefineType(TypeInfo& t, const char* fullName, void (*describe)(TypeBuilder<C>&)) {
    t.fullName = fullName;
    t.name = detail::ShortTypeName(fullName);
    if constexpr (!std::is_void_v<Base>) t.base = &Base::StaticType();
    t.isAbstract = std::is_abstract_v<C>;
    if constexpr (std::is_base_of_v<Component, C>) {
        t.isComponent = true;
        if constexpr (!std::is_abstract_v<C> && std::is_default_constructible_v<C> &&
                      requires(GameObject* g) { C::AddTo(g); })
            t.addTo = [](GameObject* go) -> Component* { return C::AddTo(go); };
    } else if constexpr (std::is_default_constructible_v<C>) {
        t.createRecord = []() -> void* { return new C(); };
        t.destroyRecord = [](void* p) { delete static_cast<C*>(p); };
    }
    TypeBuilder<C> b(t);
    if (describe) describe(b);
    TypeRegistry::Add(&t);
    return t;
}

}  // namespace engine

#define YUVO_CONCAT_INNER(a, b) a##b
#define YUVO_CONCAT(a, b) YUVO_CONCAT_INNER(a, b)

// In the body of a component class: declares its type information.
#define YUVO_COMPONENT(Class, BaseClass)                                       \
public:                                                                        \
    using Base = BaseClass;                                                    \
    static engine::TypeInfo& StaticType();                                     \
    const engine::TypeInfo& GetType() const override { return StaticType(); } \
    static void DescribeType(engine::TypeBuilder<Class>& type);                \
    static Class* AddTo(engine::GameObject* go);                               \
                                                                               \
public:

// In the body of a plain record type used in fields (lists of records).
#define YUVO_RECORD(Class)                                       \
public:                                                          \
    static engine::TypeInfo& StaticType();                       \
    static void DescribeType(engine::TypeBuilder<Class>& type); \
                                                                 \
public:

// In one .cpp file: registers the type; the block that follows describes
// its fields and methods through `type`.
#define YUVO_REGISTER(Class)                                                                             \
    engine::TypeInfo& Class::StaticType() {                                                              \
        static engine::TypeInfo* t = nullptr;                                                            \
        if (!t) {                                                                                        \
            t = &engine::detail::NewTypeInfo();                                                          \
            engine::DefineType<Class, Class::Base>(*t, #Class, &Class::DescribeType);                    \
        }                                                                                                \
        return *t;                                                                                       \
    }                                                                                                    \
    Class* Class::AddTo(engine::GameObject* go) {                                                        \
        if constexpr (std::is_abstract_v<Class>) {                                                       \
            (void)go;                                                                                    \
            return nullptr;                                                                              \
        } else {                                                                                         \
            return go->AddComponent<Class>();                                                            \
        }                                                                                                \
    }                                                                                                    \
    static const bool YUVO_CONCAT(yuvo_registered_, __LINE__) = (Class::StaticType(), true);             \
    void Class::DescribeType([[maybe_unused]] engine::TypeBuilder<Class>& type)

#define YUVO_REGISTER_RECORD(Class)                                                                      \
    engine::TypeInfo& Class::StaticType() {                                                              \
        static engine::TypeInfo* t = nullptr;                                                            \
        if (!t) {                                                                                        \
            t = &engine::detail::NewTypeInfo();                                                          \
            engine::DefineType<Class, void>(*t, #Class, &Class::DescribeType);                           \
        }                                                                                                \
        return *t;                                                                                       \
    }                                                                                                    \
    static const bool YUVO_CONCAT(yuvo_registered_, __LINE__) = (Class::StaticType(), true);             \
    void Class::DescribeType([[maybe_unused]] engine::TypeBuilder<Class>& type)

#include "engine/core/field_traits.h"
