#pragma once
// Colliders: shapes on objects that queries hit and triggers report. Each
// sits in the collision world while it is enabled on an active object; a
// collider on (or under) an object with a Rigidbody moves with that body.
// Fields may be changed at any time; the world follows at its next sync.

#include <functional>
#include <memory>

#include "engine/core/behaviour.h"
#include "engine/math/geometry.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/shape_data.h"

namespace engine {

class Rigidbody;
class PhysicsScene;

class Collider : public Behaviour {
    YUVO_COMPONENT(Collider, Behaviour)
public:
    bool isTrigger = false;
    // Kept for scene files and the editor's colliders panel; contacts are not reported.
    bool providesContacts = false;

    Rigidbody* attachedRigidbody() const { return body_; }
    // World bounds; empty at the object's position while not in the world.
    Bounds bounds() const;
    // The ray against this collider alone.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;
    bool isInWorld() const { return entry_ != nullptr; }

    void OnEnable() override;
    void OnDisable() override;

protected:
    // The shape in object space, before scale; only the kind and the
    // collider's own fields are written.
    virtual void FillShape(phys::ShapeDesc& d) const = 0;

private:
    friend class PhysicsScene;
    phys::Entry* entry_ = nullptr;
    phys::ShapeDesc desc_;
    Rigidbody* body_ = nullptr;
    unsigned long long stamp_ = 0;
    Transform* parent_ = nullptr;
    int layer_ = 0;
    bool trigger_ = false;
    bool static_ = false;
    int slot_ = -1;
};

class BoxCollider : public Collider {
    YUVO_COMPONENT(BoxCollider, Collider)
public:
    Vector3 center;
    Vector3 size{1, 1, 1};

protected:
    void FillShape(phys::ShapeDesc& d) const override;
};

class SphereCollider : public Collider {
    YUVO_COMPONENT(SphereCollider, Collider)
public:
    Vector3 center;
    float radius = 0.5f;

protected:
    void FillShape(phys::ShapeDesc& d) const override;
};

class CapsuleCollider : public Collider {
    YUVO_COMPONENT(CapsuleCollider, Collider)
public:
    Vector3 center;
    float radius = 0.5f;
    float height = 2.0f;  // end to end, caps included
    int direction = 1;    // 0 X, 1 Y, 2 Z

protected:
    void FillShape(phys::ShapeDesc& d) const override;
};

// Triangles from a mesh. Used as a convex hull when convex is set and always
// on a moving (not kinematic) rigid body. Triangles given here (a mesh's
// collisionData(), or vertices and indices) win; without them the collider
// takes the mesh of its object's MeshFilter, through the source the render
// layer sets, and follows it when that mesh changes or is swapped.
class MeshCollider : public Collider {
    YUVO_COMPONENT(MeshCollider, Collider)
public:
    bool convex = false;

    // The triangles in use; none when there are none.
    std::shared_ptr<const TriangleMeshData> sharedMesh() const;
    void SetSharedMesh(std::shared_ptr<const TriangleMeshData> mesh) { mesh_ = std::move(mesh); }
    void SetTriangles(std::vector<Vector3> vertices, std::vector<int> indices);

    using MeshSource = std::function<std::shared_ptr<const TriangleMeshData>(const GameObject&)>;
    static void SetMeshSource(MeshSource source);

protected:
    void FillShape(phys::ShapeDesc& d) const override;

private:
    std::shared_ptr<const TriangleMeshData> mesh_;
};

// A terrain's height field, shared by pointer with the terrain's store, which
// bumps the data's version on every change. Without terrainData of its own
// the collider takes the heights of the terrain on its object, through the
// source the render layer sets.
class TerrainCollider : public Collider {
    YUVO_COMPONENT(TerrainCollider, Collider)
public:
    std::shared_ptr<const HeightFieldData> terrainData;

    // The heights in use; none when there are none.
    std::shared_ptr<const HeightFieldData> heightData() const;

    using HeightSource = std::function<std::shared_ptr<const HeightFieldData>(const GameObject&)>;
    static void SetHeightSource(HeightSource source);

protected:
    void FillShape(phys::ShapeDesc& d) const override;
};

}  // namespace engine
