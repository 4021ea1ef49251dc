#pragma once
// A component sits on one GameObject; the engine drives its behaviours
// through the lifecycle callbacks of Behaviour.

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/registry.h"

namespace engine {

class GameObject;
class Transform;

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    static TypeInfo& StaticType();
    virtual const TypeInfo& GetType() const { return StaticType(); }
    static void DescribeType(TypeBuilder<Component>&) {}

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    // The object's name ("name" of a component is its object's name).
    const std::string& name() const;

    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;

    // The object's slash path from its scene root, for error lines.
    std::string DebugPath() const;

private:
    friend class GameObject;
    friend class World;
    GameObject* gameObject_ = nullptr;
};

}  // namespace engine
