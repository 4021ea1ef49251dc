#pragma once
// A boxed value: what fields read and write by name, what methods called by
// name take, what action lists and animation events carry.

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/color.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace engine {

enum class ValueKind { None, Bool, Int, Float, String, Vector2, Vector3, Vector4, Quaternion, Color, Object, List };

const char* ValueKindName(ValueKind k);

class Value {
public:
    using List = std::vector<Value>;

    Value() = default;
    Value(bool v) : v_(v) {}
    Value(int v) : v_(v) {}
    Value(float v) : v_(v) {}
    Value(double v) : v_(static_cast<float>(v)) {}
    Value(const char* v) : v_(std::string(v)) {}
    Value(std::string v) : v_(std::move(v)) {}
    Value(Vector2 v) : v_(v) {}
    Value(Vector3 v) : v_(v) {}
    Value(Vector4 v) : v_(v) {}
    Value(Quaternion v) : v_(v) {}
    Value(Color v) : v_(v) {}
    Value(Object* o) : v_(Ref<Object>(o)) {}
    Value(Ref<Object> o) : v_(std::move(o)) {}
    Value(List l) : v_(std::make_shared<List>(std::move(l))) {}

    ValueKind kind() const { return static_cast<ValueKind>(v_.index()); }
    bool IsNone() const { return kind() == ValueKind::None; }

    // Typed reads; a wrong kind raises ValueError. Int and Float convert to each other.
    bool AsBool() const;
    int AsInt() const;
    float AsFloat() const;
    const std::string& AsString() const;
    Vector2 AsVector2() const;
    Vector3 AsVector3() const;
    Vector4 AsVector4() const;
    Quaternion AsQuaternion() const;
    Color AsColor() const;
    Object* AsObject() const;  // none when the target is gone
    const List& AsList() const;

    bool operator==(const Value& o) const;
    std::string DebugText() const;

private:
    std::variant<std::monostate, bool, int, float, std::string, Vector2, Vector3, Vector4, Quaternion, Color,
                 Ref<Object>, std::shared_ptr<List>>
        v_;
};

struct ValueError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace engine
