/*
 * Gives boxed values back as typed ones, compares them and turns them into text. The typed reads
 * ask the variant for the wanted alternative; a mismatch ends in Wrong, which throws a ValueError
 * naming the wanted and the held kind. kind() is the variant's index cast to ValueKind, so the
 * switches here hold only while the enum and the variant list their kinds in the same order.
 */
#include "engine/core/value.h"

#include <sstream>

namespace engine {

// The switch has no default label, so a compiler with switch warnings on can point out a new kind
// that lacks a name.
const char* ValueKindName(ValueKind k) {
    switch (k) {
        case ValueKind::None: return "None";
        case ValueKind::Bool: return "Boolean";
        case ValueKind::Int: return "Int32";
        case ValueKind::Float: return "Single";
        case ValueKind::String: return "String";
        case ValueKind::Vector2: return "Vector2";
        case ValueKind::Vector3: return "Vector3";
        case ValueKind::Vector4: return "Vector4";
        case ValueKind::Quaternion: return "Quaternion";
        case ValueKind::Color: return "Color";
        case ValueKind::Object: return "Object";
        case ValueKind::List: return "List";
    }
    // Reached only by a number that matches no enumerator.
    return "None";
}

namespace {
// Being noreturn lets the getters end with this call and no return statement.
[[noreturn]] void Wrong(ValueKind want, ValueKind have) {
    throw ValueError(std::string("expected a ") + ValueKindName(want) + " value, got " + ValueKindName(have));
}
}  // namespace

bool Value::AsBool() const {
    if (auto* p = std::get_if<bool>(&v_)) return *p;
    Wrong(ValueKind::Bool, kind());
}

// A float is cut toward zero, so 2.9 reads as 2 and -2.9 as -2; it has to fit an int. A bool is
// not converted and raises.
int Value::AsInt() const {
    if (auto* p = std::get_if<int>(&v_)) return *p;
    if (auto* p = std::get_if<float>(&v_)) return static_cast<int>(*p);
    Wrong(ValueKind::Int, kind());
}

// Large ints lose precision here: 16777217 reads as 16777216.
float Value::AsFloat() const {
    if (auto* p = std::get_if<float>(&v_)) return *p;
    if (auto* p = std::get_if<int>(&v_)) return static_cast<float>(*p);
    Wrong(ValueKind::Float, kind());
}

// The reference points into this value and ends with it or with its next assignment.
const std::string& Value::AsString() const {
    if (auto* p = std::get_if<std::string>(&v_)) return *p;
    Wrong(ValueKind::String, kind());
}

// T serves as both the return type and the method's suffix, K as the kind named in the error.
// These kinds convert to nothing else.
#define YUVO_VALUE_GET(T, K)                          \
    T Value::As##T() const {                          \
        if (auto* p = std::get_if<T>(&v_)) return *p; \
        Wrong(ValueKind::K, kind());                  \
    }
YUVO_VALUE_GET(Vector2, Vector2)
YUVO_VALUE_GET(Vector3, Vector3)
YUVO_VALUE_GET(Vector4, Vector4)
YUVO_VALUE_GET(Quaternion, Quaternion)
YUVO_VALUE_GET(Color, Color)
#undef YUVO_VALUE_GET

Object* Value::AsObject() const {
    // An empty value reads as a null object instead of raising, so a null result covers both no
    // value and a target that is gone.
    if (auto* p = std::get_if<Ref<Object>>(&v_)) return p->get();
    if (IsNone()) return nullptr;
    Wrong(ValueKind::Object, kind());
}

// Copies of a list value share one vector through the shared_ptr, so the reference stays good
// while one of them still holds it.
const Value::List& Value::AsList() const {
    if (auto* p = std::get_if<std::shared_ptr<List>>(&v_)) return **p;
    Wrong(ValueKind::List, kind());
}

// Kinds are compared before contents, so Int 1 and Float 1.0 differ even though AsFloat reads both
// as 1. Lists compare element by element through this same operator.
bool Value::operator==(const Value& o) const {
    if (kind() != o.kind()) return false;
    switch (kind()) {
        case ValueKind::None: return true;
        case ValueKind::Bool: return AsBool() == o.AsBool();
        case ValueKind::Int: return AsInt() == o.AsInt();
        case ValueKind::Float: return AsFloat() == o.AsFloat();
        case ValueKind::String: return AsString() == o.AsString();
        case ValueKind::Vector2: return AsVector2() == o.AsVector2();
        case ValueKind::Vector3: return AsVector3() == o.AsVector3();
        case ValueKind::Vector4: return AsVector4() == o.AsVector4();
        case ValueKind::Quaternion: return AsQuaternion() == o.AsQuaternion();
        case ValueKind::Color: return AsColor() == o.AsColor();
        case ValueKind::Object: return AsObject() == o.AsObject();
        case ValueKind::List: return AsList() == o.AsList();
    }
    return false;
}

std::string Value::DebugText() const {
    std::ostringstream s;
    switch (kind()) {
        case ValueKind::None: return "none";
        case ValueKind::Bool: return AsBool() ? "True" : "False";
        case ValueKind::Int: return std::to_string(AsInt());
        case ValueKind::Float: s << AsFloat(); return s.str();
        case ValueKind::String: return AsString();
        case ValueKind::Vector2: s << "(" << AsVector2().x << ", " << AsVector2().y << ")"; return s.str();
        case ValueKind::Vector3: {
            Vector3 v = AsVector3();
            s << "(" << v.x << ", " << v.y << ", " << v.z << ")";
            return s.str();
        }
        case ValueKind::Object: return AsObject() ? "object" : "none";
        case ValueKind::List: return "list of " + std::to_string(AsList().size());
        // Vector4, Quaternion and Color land here and show only their kind's name.
        default: return ValueKindName(kind());
    }
}

}  // namespace engine
