#pragma once
// A simulated body for loose pieces: gravity, drag, forces and impulses,
// stepped at the fixed step. Its colliders are those on its object and on
// descendants without a body of their own. The body writes its pose to the
// transform after each step; moving the transform by hand teleports it, and
// a kinematic body follows its transform. Removing the component (or
// switching its object off) leaves the colliders as plain colliders.

#include "engine/core/behaviour.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "engine/physics/physics_world.h"

namespace engine {

class PhysicsScene;

enum class ForceMode { Force = 0, Impulse = 1, VelocityChange = 2, Acceleration = 5 };

class Rigidbody : public Behaviour {
    YUVO_COMPONENT(Rigidbody, Behaviour)
public:
    float mass = 1;
    float drag = 0;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;

    Vector3 velocity() const;
    void SetVelocity(Vector3 v);
    Vector3 angularVelocity() const;  // radians per second
    void SetAngularVelocity(Vector3 w);
    Vector3 position() const;
    Quaternion rotation() const;
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    // Moves the body (and its transform) at once.
    void MovePosition(Vector3 p);
    void MoveRotation(Quaternion q);
    bool IsSleeping() const;
    void Sleep();
    void WakeUp();
    bool isInWorld() const { return body_ != nullptr; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsScene;
    phys::BodyDesc Desc() const;
    phys::Body* body_ = nullptr;
    unsigned long long stamp_ = 0;
    int slot_ = -1;
};

}  // namespace engine
