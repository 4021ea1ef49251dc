#pragma once
// The collision world on plain data: shapes, poses, layers, queries, trigger
// pairs and rigid bodies over Bullet. It knows nothing of objects or
// components; the engine side (physics.h) feeds it from colliders and turns
// its results back into colliders. Each entry carries an opaque owner.
//
// Every collider is one Bullet object of its own (for queries and triggers).
// A rigid body is an extra Bullet body whose compound shape holds its solid
// colliders' shapes; it collides with solid colliders and other bodies only,
// and queries never see it (they see its colliders instead).

#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "engine/physics/shape_data.h"

class btDiscreteDynamicsWorld;

namespace engine::phys {

enum class ShapeKind : std::uint8_t { Box, Sphere, Capsule, Mesh, ConvexMesh, HeightField };

// A collider's shape in its object's space, before the object's scale.
struct ShapeDesc {
    ShapeKind kind = ShapeKind::Box;
    Vector3 center;            // box, sphere, capsule
    Vector3 size{1, 1, 1};     // box
    float radius = 0.5f;       // sphere, capsule
    float height = 2.0f;       // capsule, end to end
    int direction = 1;         // capsule axis: 0 X, 1 Y, 2 Z
    std::shared_ptr<const TriangleMeshData> mesh;        // Mesh, ConvexMesh
    std::shared_ptr<const HeightFieldData> heightField;  // HeightField
    unsigned long long heightVersion = 0;                // the version last built
    Vector3 scale{1, 1, 1};    // the object's lossy scale

    bool SameAs(const ShapeDesc& o) const;
};

struct Pose {
    Vector3 position;
    Quaternion rotation;
};

class Entry;
class Body;

struct EntryDesc {
    ShapeDesc shape;
    Pose pose;              // the object's world pose; the shape's centre is applied on top
    int layer = 0;
    bool trigger = false;
    bool isStatic = false;  // two static entries never raise trigger events
    void* owner = nullptr;
};

struct BodyDesc {
    float mass = 1;
    float drag = 0;         // per second, as the engine's rigid body field
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool kinematic = false;
    int layer = 0;          // the body's object layer, for the layer matrix
};

struct Hit {
    Entry* entry = nullptr;
    Vector3 point;
    Vector3 normal;
    float distance = 0;
    int triangleIndex = -1;
};

struct QueryFilter {
    std::uint32_t layerMask = 0xffffffffu;
    bool hitTriggers = true;
    bool hitBackfaces = false;
};

enum class PairPhase { Enter, Stay, Exit };

// One trigger event of a step; ids stay valid only while the entries exist.
struct PairEvent {
    std::uint32_t a = 0, b = 0;  // entry ids, a < b
    void* ownerA = nullptr;
    void* ownerB = nullptr;
    PairPhase phase = PairPhase::Enter;
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // ---- colliders ----
    Entry* Add(const EntryDesc& desc);
    // Pairs of the entry end at once; their other owners are appended to
    // partners (for exit callbacks) when given.
    void Remove(Entry* e, std::vector<void*>* partners = nullptr);
    void SetPose(Entry* e, const Pose& objectPose);
    void SetShape(Entry* e, const ShapeDesc& shape);
    void SetLayer(Entry* e, int layer);
    void SetTrigger(Entry* e, bool trigger);
    void SetStatic(Entry* e, bool isStatic);
    static void* Owner(const Entry* e);
    static std::uint32_t Id(const Entry* e);
    static const ShapeDesc& Shape(const Entry* e);
    static Body* AttachedBody(const Entry* e);
    Entry* Find(std::uint32_t id) const;
    int entryCount() const;

    // ---- rigid bodies ----
    Body* AddBody(const BodyDesc& desc, const Pose& pose, void* owner);
    void RemoveBody(Body* b);  // its entries become free colliders again
    void SetBodyDesc(Body* b, const BodyDesc& desc);
    // The entry moves with the body from now on; its pose relative to the body
    // is taken from the two current poses.
    void Attach(Entry* e, Body* b);
    void Detach(Entry* e);
    static void* Owner(const Body* b);
    Pose BodyPose(const Body* b) const;
    void SetBodyPose(Body* b, const Pose& pose);
    Vector3 Velocity(const Body* b) const;
    void SetVelocity(Body* b, Vector3 v);
    Vector3 AngularVelocity(const Body* b) const;  // radians per second
    void SetAngularVelocity(Body* b, Vector3 radiansPerSecond);
    void AddForce(Body* b, Vector3 force);      // applied over the next step
    void AddImpulse(Body* b, Vector3 impulse);  // changes the velocity at once
    void AddTorque(Body* b, Vector3 torque);
    void AddTorqueImpulse(Body* b, Vector3 impulse);
    bool IsSleeping(const Body* b) const;
    void WakeUp(Body* b);
    void Sleep(Body* b);
    int bodyCount() const;
    // Bodies that moved in the last step (awake, not kinematic).
    template <class F>
    void ForEachMovedBody(F&& f) const;

    // ---- layers and gravity ----
    void IgnoreLayerCollision(int a, int b, bool ignore);
    bool GetIgnoreLayerCollision(int a, int b) const;
    void ResetLayerCollisions();
    void SetGravity(Vector3 g);
    Vector3 gravity() const;

    // ---- queries (never see the bodies themselves) ----
    // maxDistance may be infinite: the ray ends where it leaves the world.
    bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, const QueryFilter& f, Hit& out) const;
    // One hit per entry (its nearest), sorted by distance.
    void RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, const QueryFilter& f,
                    std::vector<Hit>& out) const;
    // Entries the sphere already touches at the start are not hit.
    bool SphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance, const QueryFilter& f,
                    Hit& out) const;
    void SphereCastAll(Vector3 origin, float radius, Vector3 direction, float maxDistance, const QueryFilter& f,
                       std::vector<Hit>& out) const;
    // Entries touching or inside the sphere, in the order they were added.
    void OverlapSphere(Vector3 center, float radius, const QueryFilter& f, std::vector<Entry*>& out) const;
    // The ray against one entry only (ignoring layer and trigger filters).
    bool RaycastEntry(const Entry* e, Vector3 origin, Vector3 direction, float maxDistance, Hit& out) const;
    // World-space bounds of one entry.
    void EntryBounds(const Entry* e, Vector3& min, Vector3& max) const;

    // ---- simulation ----
    // One step: bodies move, contacts and trigger pairs are found. The events
    // of the step (enters, then stays, then exits) are in events().
    void Step(float dt);
    const std::vector<PairEvent>& events() const;
    long long stepCount() const;

    btDiscreteDynamicsWorld* bullet() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
    void ForEachMovedBodyImpl(void (*fn)(void*, Body*), void* ctx) const;
};

template <class F>
void World::ForEachMovedBody(F&& f) const {
    using Fn = std::remove_reference_t<F>;
    ForEachMovedBodyImpl([](void* ctx, Body* b) { (*static_cast<Fn*>(ctx))(b); }, &f);
}

}  // namespace engine::phys
