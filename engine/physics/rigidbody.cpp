/*
 * Forwards a component's motion calls to its body in the physics scene's world, with enable and
 * disable registering and unregistering the component there. While body_ is null, velocities read
 * as zero, the pose comes from the transform, and forces and velocity writes are dropped. Field
 * values reach the world through Desc(), which AddForce and AddTorque pass on before they act.
 */
#include "engine/physics/rigidbody.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/physics_scene.h"

namespace engine {

YUVO_REGISTER(Rigidbody) {
    type.Field("mass", &Rigidbody::mass)
        .Field("drag", &Rigidbody::drag)
        .Field("angularDrag", &Rigidbody::angularDrag)
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("isKinematic", &Rigidbody::isKinematic)
        .Method("WakeUp", &Rigidbody::WakeUp)
        .Method("Sleep", &Rigidbody::Sleep);
}

void Rigidbody::OnEnable() { PhysicsScene::Get().Register(this); }
void Rigidbody::OnDisable() { PhysicsScene::Get().Unregister(this); }

// The layer is read from the game object on each call, so a layer change shows up in the next
// description built.
phys::BodyDesc Rigidbody::Desc() const {
    phys::BodyDesc d;
    d.mass = mass;
    d.drag = drag;
    d.angularDrag = angularDrag;
    d.useGravity = useGravity;
    d.kinematic = isKinematic;
    d.layer = gameObject()->layer();
    return d;
}

namespace {
phys::World& W() { return PhysicsScene::Get().world(); }
}  // namespace

Vector3 Rigidbody::velocity() const { return body_ ? W().Velocity(body_) : Vector3::zero(); }
void Rigidbody::SetVelocity(Vector3 v) {
    if (body_ && !isKinematic) W().SetVelocity(body_, v);
}
Vector3 Rigidbody::angularVelocity() const { return body_ ? W().AngularVelocity(body_) : Vector3::zero(); }
void Rigidbody::SetAngularVelocity(Vector3 w) {
    if (body_ && !isKinematic) W().SetAngularVelocity(body_, w);
}
Vector3 Rigidbody::position() const { return body_ ? W().BodyPose(body_).position : transform()->position(); }
Quaternion Rigidbody::rotation() const { return body_ ? W().BodyPose(body_).rotation : transform()->rotation(); }

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (!body_ || isKinematic) return;
    // Fields changed since the last step (mass) count for this force.
    W().SetBodyDesc(body_, Desc());
    // With mass 2 and a force of 10, Acceleration passes 20 to the world, Impulse changes the
    // speed by 5 at once, and VelocityChange adds 10 whatever the mass.
    switch (mode) {
        case ForceMode::Force: W().AddForce(body_, force); break;
        case ForceMode::Acceleration: W().AddForce(body_, force * mass); break;
        case ForceMode::Impulse: W().AddImpulse(body_, force); break;
        case ForceMode::VelocityChange: W().SetVelocity(body_, W().Velocity(body_) + force); break;
    }
}

// Turns the force from local to world axes: with a half turn about Y, (0, 0, 5) is applied as (0,
// 0, -5).
void Rigidbody::AddRelativeForce(Vector3 force, ForceMode mode) { AddForce(rotation() * force, mode); }

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    if (!body_ || isKinematic) return;
    W().SetBodyDesc(body_, Desc());
    switch (mode) {
        case ForceMode::Force: W().AddTorque(body_, torque); break;
        case ForceMode::Acceleration: W().AddTorque(body_, torque * mass); break;
        case ForceMode::Impulse: W().AddTorqueImpulse(body_, torque); break;
        // The added value is in radians per second, and mass plays no part.
        case ForceMode::VelocityChange: W().SetAngularVelocity(body_, W().AngularVelocity(body_) + torque); break;
    }
}

void Rigidbody::MovePosition(Vector3 p) {
    transform()->SetPosition(p);
    if (!body_) return;
    // With a body present, rotation() reads the body's own rotation, so this changes its position
    // alone.
    W().SetBodyPose(body_, {p, rotation()});
    // Taken after SetPosition, so the stored stamp already counts this move.
    stamp_ = transform()->changeStamp();
}

void Rigidbody::MoveRotation(Quaternion q) {
    transform()->SetRotation(q);
    if (!body_) return;
    W().SetBodyPose(body_, {position(), q});
    stamp_ = transform()->changeStamp();
}

// Without a body this is false.
bool Rigidbody::IsSleeping() const { return body_ && W().IsSleeping(body_); }
void Rigidbody::Sleep() {
    if (body_) W().Sleep(body_);
}
void Rigidbody::WakeUp() {
    if (body_) W().WakeUp(body_);
}

}  // namespace engine
