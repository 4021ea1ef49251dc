/*
 * Ties colliders to the shared PhysicsScene: enabling one registers it, disabling removes it, and
 * FillShape copies its fields into the shape description that the scene compares and pushes at
 * each sync. Questions about a single collider sync the scene first, then ask the world about that
 * collider's entry. Mesh and terrain colliders use their own data when they have it, and otherwise
 * call a process-wide source function that another layer sets.
 */
#include "engine/physics/collider.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/physics_scene.h"
#include "engine/physics/rigidbody.h"

namespace engine {

// Collider is abstract, which YUVO_REGISTER cannot express (it would make
// AddTo construct one): the same registration, spelled out without AddTo.
TypeInfo& Collider::StaticType() {
    static TypeInfo* t = nullptr;
    if (!t) {
        // The pointer is set before DefineType runs, so a nested call to StaticType() gets this
        // same record instead of starting a second one.
        t = &detail::NewTypeInfo();
        DefineType<Collider, Behaviour>(*t, "Collider", &Collider::DescribeType);
    }
    return *t;
}
Collider* Collider::AddTo(GameObject*) { return nullptr; }
// The comma expression runs StaticType() during static initialisation, so registration does not
// wait for a first caller.
static const bool yuvo_registered_collider = (Collider::StaticType(), true);
void Collider::DescribeType(TypeBuilder<Collider>& type) {
    type.Field("isTrigger", &Collider::isTrigger).Field("providesContacts", &Collider::providesContacts);
}

YUVO_REGISTER(BoxCollider) { type.Field("center", &BoxCollider::center).Field("size", &BoxCollider::size); }

YUVO_REGISTER(SphereCollider) {
    type.Field("center", &SphereCollider::center).Field("radius", &SphereCollider::radius);
}

YUVO_REGISTER(CapsuleCollider) {
    type.Field("center", &CapsuleCollider::center)
        .Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction);
}

YUVO_REGISTER(MeshCollider) { type.Field("convex", &MeshCollider::convex); }

YUVO_REGISTER(TerrainCollider) {}

void Collider::OnEnable() { PhysicsScene::Get().Register(this); }
void Collider::OnDisable() { PhysicsScene::Get().Unregister(this); }

Bounds Collider::bounds() const {
    if (!entry_) return Bounds(transform()->position(), Vector3::zero());
    PhysicsScene::Get().SyncForQuery();
    Vector3 mn, mx;
    PhysicsScene::Get().world().EntryBounds(entry_, mn, mx);
    Bounds b;
    b.SetMinMax(mn, mx);
    return b;
}

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    if (!entry_) return false;
    PhysicsScene::Get().SyncForQuery();
    phys::Hit h;
    // `hit` is written only after the world reports a hit; a miss leaves the caller's value as it
    // was.
    if (!PhysicsScene::Get().world().RaycastEntry(entry_, ray.origin, ray.direction, maxDistance, h)) return false;
    hit.collider = const_cast<Collider*>(this);
    hit.rigidbody = body_;
    hit.point = h.point;
    hit.normal = h.normal;
    hit.distance = h.distance;
    hit.triangleIndex = h.triangleIndex;
    return true;
}

void BoxCollider::FillShape(phys::ShapeDesc& d) const {
    d.kind = phys::ShapeKind::Box;
    d.center = center;
    d.size = size;
}

void SphereCollider::FillShape(phys::ShapeDesc& d) const {
    d.kind = phys::ShapeKind::Sphere;
    d.center = center;
    d.radius = radius;
}

void CapsuleCollider::FillShape(phys::ShapeDesc& d) const {
    d.kind = phys::ShapeKind::Capsule;
    d.center = center;
    d.radius = radius;
    d.height = height;
    d.direction = direction;
}

void MeshCollider::SetTriangles(std::vector<Vector3> vertices, std::vector<int> indices) {
    // Builds a new object rather than editing the old one, which other holders may share as const
    // data.
    auto m = std::make_shared<TriangleMeshData>();
    m->vertices = std::move(vertices);
    m->indices = std::move(indices);
    mesh_ = std::move(m);
}

namespace {
MeshCollider::MeshSource& Source() {
    // A function-local static exists from its first use, so the source can be set even during
    // static initialisation.
    static MeshCollider::MeshSource source;
    return source;
}
}  // namespace

void MeshCollider::SetMeshSource(MeshSource source) { Source() = std::move(source); }

std::shared_ptr<const TriangleMeshData> MeshCollider::sharedMesh() const {
    if (mesh_ || !Source()) return mesh_;
    return Source()(*gameObject());
}

void MeshCollider::FillShape(phys::ShapeDesc& d) const {
    // This is only the kind asked for: PhysicsScene turns Mesh into ConvexMesh afterwards when the
    // body is not kinematic.
    d.kind = convex ? phys::ShapeKind::ConvexMesh : phys::ShapeKind::Mesh;
    auto mesh = sharedMesh();
    if (d.mesh != mesh) d.mesh = std::move(mesh);
}

namespace {
TerrainCollider::HeightSource& Heights() {
    static TerrainCollider::HeightSource source;
    return source;
}
}  // namespace

void TerrainCollider::SetHeightSource(HeightSource source) { Heights() = std::move(source); }

std::shared_ptr<const HeightFieldData> TerrainCollider::heightData() const {
    if (terrainData || !Heights()) return terrainData;
    return Heights()(*gameObject());
}

void TerrainCollider::FillShape(phys::ShapeDesc& d) const {
    d.kind = phys::ShapeKind::HeightField;
    auto heights = heightData();
    // Heights can change behind the same pointer, so the version is what shows an edit. It is read
    // before the move below empties `heights`.
    d.heightVersion = heights ? heights->version : 0;
    if (d.heightField != heights) d.heightField = std::move(heights);
}

}  // namespace engine
