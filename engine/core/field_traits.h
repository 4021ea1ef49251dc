/*
 * Defines, per field type, how a component field is named, boxed into a Value, read from and
 * written to JSON, and copied to a clone. Lists and records build on the traits of their elements
 * or fields, so they can be nested. Plain values are converted at once, but references are
 * deferred through LoadContext when loading and remapped through CloneContext when copying,
 * because their target may not exist yet or may have a counterpart in the clone. JSON of the wrong
 * kind throws ValueError by way of ThrowJson.
 */
#pragma once
// Boxing, naming and scene-JSON reading of the field types components use.
// Type names follow the names the editor's inspector expects ("Boolean",
// "Int32", "Single", "String").

#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/registry.h"
#include "engine/math/geometry.h"

namespace engine {

namespace detail {
// Does not return, so code after a failed check can rely on the check having passed.
[[noreturn]] void ThrowJson(const std::string& what);
float JsonFloat(const Json& j);
Vector2 JsonVector2(const Json& j);
Vector3 JsonVector3(const Json& j);
Vector4 JsonVector4(const Json& j);
Quaternion JsonQuaternion(const Json& j);  // [x, y, z] Euler degrees or [x, y, z, w]
Color JsonColor(const Json& j);            // [r, g, b(, a)] or "#RRGGBB(AA)"
Json ToJson(Vector2 v);
Json ToJson(Vector3 v);
Json ToJson(Vector4 v);
Json ToJson(Quaternion q);
Json ToJson(Color c);
}  // namespace detail

// Base for types whose assignment is a full copy. The clone context is ignored, so a type that
// holds a Ref must not use it: its references would still point at the source's objects.
template <class T>
struct SimpleFieldTraits {
    static void Copy(T& d, const T& s, const CloneContext&) { d = s; }
};

template <>
struct FieldTraits<bool> : SimpleFieldTraits<bool> {
    static std::string TypeName() { return "Boolean"; }
    static Value ToValue(bool v) { return Value(v); }
    static void FromValue(bool& d, const Value& v) { d = v.AsBool(); }
    static void FromJson(bool& d, const Json& j, LoadContext&) {
        if (!j.is_boolean()) detail::ThrowJson("expected a boolean");
        d = j.get<bool>();
    }
    static Json ToJson(bool v) { return v; }
};

template <>
struct FieldTraits<int> : SimpleFieldTraits<int> {
    static std::string TypeName() { return "Int32"; }
    static Value ToValue(int v) { return Value(v); }
    static void FromValue(int& d, const Value& v) { d = v.AsInt(); }
    static void FromJson(int& d, const Json& j, LoadContext&) {
        // A number written with a fraction, such as 3.0, counts as a float and is refused here,
        // while float fields accept both 3 and 3.0.
        if (!j.is_number_integer()) detail::ThrowJson("expected an integer");
        d = j.get<int>();
    }
    static Json ToJson(int v) { return v; }
};

template <>
struct FieldTraits<float> : SimpleFieldTraits<float> {
    static std::string TypeName() { return "Single"; }
    static Value ToValue(float v) { return Value(v); }
    static void FromValue(float& d, const Value& v) { d = v.AsFloat(); }
    static void FromJson(float& d, const Json& j, LoadContext&) { d = detail::JsonFloat(j); }
    static Json ToJson(float v) { return v; }
};

// Doubles are read from scene files at full precision (day offsets: a float
// would move 30.3 days a second early). Boxed values are floats, as everywhere.
template <>
struct FieldTraits<double> : SimpleFieldTraits<double> {
    static std::string TypeName() { return "Double"; }
    static Value ToValue(double v) { return Value(v); }
    static void FromValue(double& d, const Value& v) { d = v.AsFloat(); }
    static void FromJson(double& d, const Json& j, LoadContext&) {
        if (!j.is_number()) detail::ThrowJson("expected a number");
        d = j.get<double>();
    }
    static Json ToJson(double v) { return v; }
};

template <>
struct FieldTraits<std::string> : SimpleFieldTraits<std::string> {
    static std::string TypeName() { return "String"; }
    static Value ToValue(const std::string& v) { return Value(v); }
    static void FromValue(std::string& d, const Value& v) { d = v.AsString(); }
    static void FromJson(std::string& d, const Json& j, LoadContext&) {
        if (!j.is_string()) detail::ThrowJson("expected a string");
        d = j.get<std::string>();
    }
    static Json ToJson(const std::string& v) { return v; }
};

// Stamps out the traits of one math type; ACCESSOR is the Value getter and READER a function in
// detail. ToJson needs its detail:: prefix, since inside the struct the member of the same name
// hides the free overloads.
#define YUVO_MATH_FIELD(T, NAME, ACCESSOR, READER)                                       \
    template <>                                                                            \
    struct FieldTraits<T> : SimpleFieldTraits<T> {                                         \
        static std::string TypeName() { return NAME; }                                     \
        static Value ToValue(const T& v) { return Value(v); }                              \
        static void FromValue(T& d, const Value& v) { d = v.ACCESSOR(); }                  \
        static void FromJson(T& d, const Json& j, LoadContext&) { d = detail::READER(j); } \
        static Json ToJson(const T& v) { return detail::ToJson(v); }                       \
    };
YUVO_MATH_FIELD(Vector2, "Vector2", AsVector2, JsonVector2)
YUVO_MATH_FIELD(Vector3, "Vector3", AsVector3, JsonVector3)
YUVO_MATH_FIELD(Vector4, "Vector4", AsVector4, JsonVector4)
YUVO_MATH_FIELD(Quaternion, "Quaternion", AsQuaternion, JsonQuaternion)
YUVO_MATH_FIELD(Color, "Color", AsColor, JsonColor)
#undef YUVO_MATH_FIELD

// Rect fields are written as [x, y, width, height].
template <>
struct FieldTraits<Rect> : SimpleFieldTraits<Rect> {
    static std::string TypeName() { return "Rect"; }
    // Boxed as a Vector4 with width in z and height in w; FromValue and the JSON form use the same
    // order.
    static Value ToValue(const Rect& r) { return Value(Vector4{r.x, r.y, r.width, r.height}); }
    static void FromValue(Rect& d, const Value& v) {
        Vector4 q = v.AsVector4();
        d = {q.x, q.y, q.z, q.w};
    }
    static void FromJson(Rect& d, const Json& j, LoadContext&) {
        Vector4 q = detail::JsonVector4(j);
        d = {q.x, q.y, q.z, q.w};
    }
    static Json ToJson(const Rect& r) { return detail::ToJson(Vector4{r.x, r.y, r.width, r.height}); }
};

// Enums: stored as their integer value.
template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> : SimpleFieldTraits<E> {
    static std::string TypeName() { return "Enum"; }
    static Value ToValue(E v) { return Value(static_cast<int>(v)); }
    static void FromValue(E& d, const Value& v) { d = static_cast<E>(v.AsInt()); }
    static void FromJson(E& d, const Json& j, LoadContext&) {
        // Enumerators are not looked up by name: 2 is accepted, "2" throws.
        if (!j.is_number_integer()) detail::ThrowJson("expected an enum number");
        d = static_cast<E>(j.get<int>());
    }
    static Json ToJson(E v) { return static_cast<int>(v); }
};

// References to objects and components: written in scene files as paths,
// "Root/Child" for an object, "Root/Child:TypeName" for a component on it.
template <class T>
struct FieldTraits<Ref<T>> {
    static std::string TypeName() {
        // A T without StaticType, such as a plain interface, is shown as Object.
        if constexpr (requires { T::StaticType(); }) return T::StaticType().name;
        else return "Object";
    }
    static Value ToValue(const Ref<T>& v) {
        // An interface T has no static path to Object, so dynamic_cast finds it at run time, which
        // needs T to be polymorphic.
        if constexpr (std::is_base_of_v<Object, T>) return Value(static_cast<Object*>(v.get()));
        else return Value(dynamic_cast<Object*>(v.get()));
    }
    static void FromValue(Ref<T>& d, const Value& v) { d = Cast(v.AsObject()); }
    static void FromJson(Ref<T>& d, const Json& j, LoadContext& ctx) {
        if (j.is_null()) {
            d.reset();
            return;
        }
        if (!j.is_string()) detail::ThrowJson("expected a reference path");
        const TypeInfo* type = nullptr;
        if constexpr (requires { T::StaticType(); }) {
            // Component types hand their type to Defer; for game objects and interfaces it stays
            // null.
            if constexpr (std::is_base_of_v<Component, T>) type = &T::StaticType();
        }
        // The path is resolved later, so d must keep its address until the deferred call runs;
        // moving or destroying its owner before that would leave target dangling.
        Ref<T>* target = &d;
        ctx.Defer(j.get<std::string>(), [target](Object* o) { *target = Cast(o); }, type);
    }
    static Json ToJson(const Ref<T>&) { return nullptr; }
    // A reference into the cloned tree has to lead to the clone, so the target goes through
    // ctx.Remap instead of plain assignment. An empty source gives an empty Ref.
    static void Copy(Ref<T>& d, const Ref<T>& s, const CloneContext& ctx) {
        Object* o = nullptr;
        if constexpr (std::is_base_of_v<Object, T>) o = s.get();
        else o = dynamic_cast<Object*>(s.get());
        d = Cast(o ? ctx.Remap(o) : nullptr);
    }
    // Shared last step of FromValue, FromJson and Copy. Null, or an object that is not a T, gives
    // an empty Ref.
    static Ref<T> Cast(Object* o) {
        if (!o) return {};
        if constexpr (std::is_base_of_v<Object, T>) {
            return Ref<T>(dynamic_cast<T*>(o));
        } else {
            T* p = dynamic_cast<T*>(o);
            // T does not derive from Object here, so the Ref is given the life() of o, which is
            // the same object as p.
            return p ? Ref<T>(p, o->life()) : Ref<T>();
        }
    }
};

// Plain records with their own registered fields.
template <class R>
struct FieldTraits<R, std::enable_if_t<requires { R::StaticType(); } && !std::is_base_of_v<Object, R>>> {
    static std::string TypeName() { return R::StaticType().name; }
    static Value ToValue(const R&) { return Value(); }
    static void FromValue(R&, const Value&) { throw ValueError("records cannot be set from a boxed value"); }
    static void FromJson(R& d, const Json& j, LoadContext& ctx) {
        if (!j.is_object()) detail::ThrowJson("expected an object for " + TypeName());
        // Fields are set as their keys are met: a key absent from the JSON leaves its field
        // unchanged, and an unknown key throws after earlier ones were already written.
        for (auto it = j.begin(); it != j.end(); ++it) {
            const FieldInfo* f = R::StaticType().FindField(it.key());
            if (!f) detail::ThrowJson("unknown field '" + it.key() + "' of " + TypeName());
            f->fromJson(&d, it.value(), ctx);
        }
    }
    static Json ToJson(const R& r) {
        Json j = Json::object();
        for (const FieldInfo* f : R::StaticType().AllFields()) j[f->name] = f->toJson(&r);
        return j;
    }
    static void Copy(R& d, const R& s, const CloneContext& ctx) {
        // Goes field by field instead of assigning the record, so that Ref fields inside it are
        // remapped.
        for (const FieldInfo* f : R::StaticType().AllFields()) f->copy(&d, &s, ctx);
    }
};

// Lists convert element by element through the traits of T, so lists of references, records or
// further lists work too. Reading and copying replace the old contents, and an empty source gives
// an empty list.
template <class T>
struct FieldTraits<std::vector<T>> {
    using E = FieldTraits<T>;
    static std::string TypeName() { return "List<" + E::TypeName() + ">"; }
    static Value ToValue(const std::vector<T>& v) {
        Value::List l;
        for (const auto& e : v) l.push_back(E::ToValue(e));
        return Value(std::move(l));
    }
    static void FromValue(std::vector<T>& d, const Value& v) {
        const auto& l = v.AsList();
        d.clear();
        d.resize(l.size());
        for (size_t i = 0; i < l.size(); ++i) E::FromValue(d[i], l[i]);
    }
    static void FromJson(std::vector<T>& d, const Json& j, LoadContext& ctx) {
        if (!j.is_array()) detail::ThrowJson("expected a list");
        // Clearing first makes resize build fresh elements; otherwise a record that omits a key
        // would keep the value of the old element at that index.
        d.clear();
        d.resize(j.size());  // no reallocation after this: deferred refs point into d
        for (size_t i = 0; i < j.size(); ++i) E::FromJson(d[i], j[i], ctx);
    }
    static Json ToJson(const std::vector<T>& v) {
        Json j = Json::array();
        for (const auto& e : v) j.push_back(E::ToJson(e));
        return j;
    }
    static void Copy(std::vector<T>& d, const std::vector<T>& s, const CloneContext& ctx) {
        d.clear();
        d.resize(s.size());
        for (size_t i = 0; i < s.size(); ++i) E::Copy(d[i], s[i], ctx);
    }
};

// Registers a method that takes a GameObject. The lambda keeps the member pointer and gets its
// receiver untyped, so o must point to a C. An object that is not a GameObject reaches the method
// as null, which the method has to cope with.
template <class C>
TypeBuilder<C>& TypeBuilder<C>::Method(std::string name, void (C::*fn)(GameObject*)) {
    return AddMethod(std::move(name), ValueKind::Object, [fn](void* o, const Value& v) {
        (static_cast<C*>(o)->*fn)(dynamic_cast<GameObject*>(v.AsObject()));
    });
}

}  // namespace engine
