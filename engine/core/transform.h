#pragma once
// Position, rotation and scale of an object relative to its parent; the
// hierarchy itself (children, sibling order) is read through here too.

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/matrix.h"
#include "engine/math/quaternion.h"

namespace engine {

class Scene;

enum class Space { World, Self };

class Transform : public Component {
    YUVO_COMPONENT(Transform, Component)
public:
    Transform() = default;

    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p);
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion q);
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s);
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }

    Vector3 position() const;
    void SetPosition(Vector3 p);
    Quaternion rotation() const;
    void SetRotation(Quaternion q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    Vector3 lossyScale() const;
    void SetPositionAndRotation(Vector3 p, Quaternion q);

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }

    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
    Vector3 TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
    Vector3 InverseTransformPoint(Vector3 p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }
    Vector3 TransformVector(Vector3 v) const { return localToWorldMatrix().MultiplyVector(v); }

    void Translate(Vector3 delta, Space space = Space::Self);
    void Rotate(Vector3 eulers, Space space = Space::Self);
    void Rotate(Vector3 axis, float angle, Space space = Space::Self);
    void RotateAround(Vector3 point, Vector3 axis, float angle);
    void LookAt(Vector3 worldPoint, Vector3 worldUp = Vector3::up());

    // Hierarchy.
    Transform* parent() const;
    // worldPositionStays keeps the world pose; otherwise the local values stay.
    // A null parent moves the object to the root of its scene.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root() const;
    int childCount() const;
    Transform* GetChild(int index) const;  // none when out of range
    // Slash path of descendants, e.g. "Scroll View/Viewport/Content"; includes inactive ones.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    void DetachChildren();
    bool IsChildOf(const Transform* other) const;  // true for itself too

    // Incremented whenever this transform or an ancestor moves; lets physics
    // and rendering skip unchanged objects.
    unsigned long long changeStamp() const;

    // Incremented by every move of a rect transform and every change of the
    // hierarchy (parenting, order, activity, destruction): the canvas pass
    // walks its trees again only after it moved.
    static unsigned long long treeVersion();
    static void TouchTree();

protected:
    bool tracksTree_ = false;  // rect transforms: their moves count as tree changes

private:
    void Touch();
    // The list that owns this object: its parent's children or its scene's roots.
    std::vector<std::unique_ptr<GameObject>>& Siblings(Scene* scene) const;
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_{1, 1, 1};
    unsigned long long stamp_ = 0;
};

}  // namespace engine
