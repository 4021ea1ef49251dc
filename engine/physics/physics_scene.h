#pragma once
// The engine side of the collision world: which colliders and bodies are in
// it, keeping them in step with their objects, stepping it at the fixed step
// and sending trigger callbacks. Engine-internal (navigation reads the static
// colliders here); game code uses Physics, colliders and Rigidbody.

#include <functional>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/physics/physics_world.h"

namespace engine {

class Collider;
class Rigidbody;

class PhysicsScene {
public:
    static PhysicsScene& Get();

    phys::World& world() { return world_; }
    const std::vector<Collider*>& colliders() const { return colliders_; }

    void Register(Collider* c);
    void Unregister(Collider* c);
    void Register(Rigidbody* b);
    void Unregister(Rigidbody* b);

    // Brings every collider and body to its object's state.
    void Sync();
    // Before a query: syncs once per frame, and again after bodies moved.
    void SyncForQuery();
    void FixedStep(float dt);

    // Raised whenever a collider that a navigation mesh would be built from
    // (a solid on a static object, or a terrain) appears, goes, moves or
    // changes shape.
    unsigned long long staticVersion() const { return staticVersion_; }
    static bool IsStaticSource(const Collider* c);

    // The behaviours of an object that are live now, safe to call in turn.
    static void SendToBehaviours(GameObject* go, const char* what, const std::function<void(Behaviour*)>& fn);

    // Settings back to their defaults (Application::Shutdown).
    void ResetSettings();

private:
    PhysicsScene();
    void EnsureHooks();
    void SyncCollider(Collider* c, std::vector<Collider*>& dying);
    void SyncBody(Rigidbody* b);
    void Attach(Collider* c);
    Rigidbody* BodyFor(const Collider* c) const;
    void SendPair(Collider* a, Collider* b, phys::PairPhase phase);
    void SendExits(Collider* gone, const std::vector<void*>& partners);

    phys::World world_;
    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> bodies_;
    long long syncedFrame_ = -1;
    bool dirty_ = true;
    bool hooked_ = false;
    unsigned long long staticVersion_ = 0;
};

}  // namespace engine
