/*
 * Runs the collision world on Bullet. A collider becomes an Entry with its own Bullet collision
 * object, which queries hit and trigger pairs are found with; a Body adds a second Bullet object
 * whose compound shape borrows the shapes of its attached solid entries and takes part in the
 * simulation. Changes to shape, trigger state or attachment go through Classify, which picks the
 * broadphase group, and RebuildBody, which refills the compound. Step advances Bullet once, then
 * compares the sorted trigger pairs touching now with those of the step before to make enter, stay
 * and exit events. Queries turn Bullet's hit fractions into distances along a ray of finite
 * length.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/core/log.h"

namespace engine::phys {

namespace {

// Collision groups: which Bullet objects may pair in the broadphase.
constexpr int kSolid = 1;    // a collider that is not a trigger and not on a body
constexpr int kTrigger = 2;  // any trigger collider
constexpr int kPart = 4;     // a solid collider of a rigid body (its query object)
constexpr int kDynamic = 8;  // a rigid body's own Bullet body
constexpr int kQueryGroups = kSolid | kTrigger | kPart;

// Bullet pairs two objects only if each one's mask holds the other's group, so this table must
// stay symmetric: kPart lists kTrigger and kTrigger lists kPart. Parts do not pair with kDynamic,
// because the body's compound already does the solid colliding. Triggers leave kDynamic out and
// meet a body through its parts.
int MaskOf(int group) {
    switch (group) {
        case kSolid: return kTrigger | kDynamic;
        case kTrigger: return kSolid | kTrigger | kPart;
        case kPart: return kTrigger;
        case kDynamic: return kSolid | kDynamic;
        default: return 0;
    }
}

// User index of Bullet objects: what the user pointer points at.
constexpr int kTagEntry = 1;
// LayerOf casts the user pointer by this tag, so an object must carry the tag that matches its
// pointer before it enters the world.
constexpr int kTagBody = 2;
// User index 3 of entry objects.
constexpr int kFlagTrigger = 1;

// Sweeps that start touching an entry do not hit it.
constexpr float kStartFraction = 1e-6f;

btVector3 Bt(Vector3 v) { return {v.x, v.y, v.z}; }
Vector3 Ev(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion Bt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
Quaternion Eq(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
btTransform Bt(const Pose& p) { return btTransform(Bt(p.rotation), Bt(p.position)); }
Pose Ep(const btTransform& t) { return {Ev(t.getOrigin()), Eq(t.getRotation())}; }

// Sizes are made from absolute scales, so that a mirrored object still gets positive extents.
Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// The smaller id goes into the high half, so both orders give one key: (7, 3) and (3, 7) both
// become 3 << 32 | 7. Step splits the key again to find the two entries.
std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<std::uint64_t>(a) << 32) | b;
}

}  // namespace

// Compares just the fields that the kind uses, so a changed radius on a box does not count. Meshes
// are compared by pointer, which means vertices edited in place go unnoticed; height fields also
// compare heightVersion to catch such edits.
bool ShapeDesc::SameAs(const ShapeDesc& o) const {
    if (kind != o.kind || scale != o.scale) return false;
    switch (kind) {
        case ShapeKind::Box: return center == o.center && size == o.size;
        case ShapeKind::Sphere: return center == o.center && radius == o.radius;
        case ShapeKind::Capsule:
            return center == o.center && radius == o.radius && height == o.height && direction == o.direction;
        case ShapeKind::Mesh:
        case ShapeKind::ConvexMesh: return mesh == o.mesh;
        case ShapeKind::HeightField: return heightField == o.heightField && heightVersion == o.heightVersion;
    }
    return false;
}

// One collider in the world. Bullet's user pointers, byId and the body's part list hold its raw
// address, so it lives in a unique_ptr and must not be moved or copied.
class Entry {
public:
    std::uint32_t id = 0;
    void* owner = nullptr;
    ShapeDesc shape;
    // The pose of the object as given by the caller, before shapeOffset is applied. The Bullet
    // object's own transform is derived from it by WorldTransformOf.
    Pose objectPose;
    int layer = 0;
    bool trigger = false;
    bool isStatic = false;
    // The group the object was last registered with; Classify compares against it to decide
    // whether to register again.
    int group = kSolid;
    bool inWorld = false;
    btCollisionObject object;
    // Owned here, but the body's compound points at it too, so the compound has to let go of it
    // before it is replaced or destroyed.
    std::unique_ptr<btCollisionShape> btShape;
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    // Bullet reads the vertices of a concave mesh in place, so this reference keeps them alive as
    // long as the shape may use them.
    std::shared_ptr<const TriangleMeshData> meshKeep;
    std::vector<int> meshIndices;   // validated copy Bullet reads
    std::vector<float> heights;     // clamped copy Bullet reads
    btVector3 shapeOffset{0, 0, 0}; // from the object's pose to the Bullet object, in object space
    bool offsetIsWorld = false;     // terrains: offset in world axes, no rotation
    Body* body = nullptr;
    // Where the entry's Bullet object sits relative to the body's; RebuildBody uses it as the
    // child transform in the compound.
    btTransform localInBody = btTransform::getIdentity();
};

// A rigid body and the entries attached to it. It owns neither the entries nor their shapes, and
// its own address is the user pointer of its Bullet body.
class Body {
public:
    void* owner = nullptr;
    BodyDesc desc;
    btCompoundShape compound{true, 4};
    // Null until the first RebuildBody, which AddBody runs before it hands the body out.
    std::unique_ptr<btRigidBody> rigid;
    // Every attached entry, including triggers and concave meshes that RebuildBody leaves out of
    // the compound.
    std::vector<Entry*> parts;
};

// Filters pairs by the layer matrix before any narrowphase work, and frees
// the contacts of pairs that stopped passing the filter.
class Dispatcher : public btCollisionDispatcher {
public:
    explicit Dispatcher(btCollisionConfiguration* c) : btCollisionDispatcher(c) {}
    // The near callback is a plain function pointer without a context argument, so it reaches the
    // layer matrix through this field.
    World::Impl* impl = nullptr;
};

// Owns Bullet's world and all entries and bodies. The order of the members matters: world is built
// after the dispatcher, broadphase, solver and configuration it points to, and destroyed before
// them.
struct World::Impl {
    btDefaultCollisionConfiguration config;
    Dispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<Entry>> entries;
    std::unordered_map<std::uint32_t, Entry*> byId;
    std::vector<std::unique_ptr<Body>> bodies;
    // Starts at 1 because World::Id returns 0 for no entry. Ids are not handed out again after a
    // removal.
    std::uint32_t nextId = 1;
    // Bit y of element x is set when layers x and y collide. PairAllowed reads one direction only,
    // so both have to be kept equal.
    std::uint32_t layerCollides[32];
    std::vector<std::uint64_t> pairs;   // touching pairs of the last step, sorted
    // The pairs found by the step under way; it trades places with pairs at the end of Step, so
    // both buffers keep their capacity.
    std::vector<std::uint64_t> scratch;
    std::vector<PairEvent> events;
    long long steps = 0;

    Impl() {
        dispatcher.impl = this;
        dispatcher.setNearCallback(&Impl::NearCallback);
        // Bullet then refreshes the bounds of active objects only. Solid entries are kept asleep,
        // so whoever moves one must call updateSingleAabb, as SetPose does.
        world.setForceUpdateAllAabbs(false);
        world.setGravity(btVector3(0, -9.81f, 0));
        for (auto& m : layerCollides) m = 0xffffffffu;
    }

    // The members holding bodies and entries are destroyed before world, so their Bullet objects
    // have to leave it here, while both sides still exist.
    ~Impl() {
        for (auto& b : bodies)
            if (b->rigid) world.removeRigidBody(b->rigid.get());
        for (auto& e : entries)
            if (e->inWorld) world.removeCollisionObject(&e->object);
    }

    static int LayerOf(const btCollisionObject* o) {
        if (o->getUserIndex() == kTagEntry) return static_cast<const Entry*>(o->getUserPointer())->layer;
        return static_cast<const Body*>(o->getUserPointer())->desc.layer;
    }

    // Decides whether two Bullet objects may touch, for the near callback and again when Step
    // collects pairs. Layers 3 and 5, for example, test bit 5 of layerCollides[3].
    bool PairAllowed(const btCollisionObject* a, const btCollisionObject* b) const {
        int ta = a->getUserIndex(), tb = b->getUserIndex();
        if (ta == kTagEntry && tb == kTagEntry) {
            auto* ea = static_cast<const Entry*>(a->getUserPointer());
            auto* eb = static_cast<const Entry*>(b->getUserPointer());
            if (ea->isStatic && eb->isStatic) return false;
            // The null test matters: without it two unattached colliders would count as parts of
            // the same body and be ignored.
            if (ea->body && ea->body == eb->body) return false;
        }
        int la = LayerOf(a), lb = LayerOf(b);
        return (layerCollides[la] >> lb) & 1u;
    }

    // Bullet calls this for each overlapping broadphase pair during a step, so changes of layer or
    // static state take effect here without registering the objects again.
    static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
        auto& disp = static_cast<Dispatcher&>(d);
        auto* a = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        auto* b = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        if (!disp.impl->PairAllowed(a, b)) {
            // The algorithm holds the pair's contact points, which the solver would go on using.
            // It was built in the dispatcher's memory, hence the explicit destructor call before
            // the memory is given back; the null pointer lets Bullet create a new one if the pair
            // is allowed later.
            if (pair.m_algorithm) {
                pair.m_algorithm->~btCollisionAlgorithm();
                d.freeCollisionAlgorithm(pair.m_algorithm);
                pair.m_algorithm = nullptr;
            }
            return;
        }
        // A trigger pair touches only by the contacts of this step. Nothing
        // pushes a trigger's partner out, so kept points never break: a point
        // along the normal just grows deeper however far the partner goes, and
        // the pair would stay until the broadphase gets round to dropping it.
        if (pair.m_algorithm && ((a->getUserIndex3() | b->getUserIndex3()) & kFlagTrigger) && d.needsCollision(a, b)) {
            // needsCollision is the test the default callback makes before it computes contacts.
            // Clearing a pair that it would then skip would lose a touch that still holds.
            btManifoldArray manifolds;
            pair.m_algorithm->getAllContactManifolds(manifolds);
            for (int i = 0; i < manifolds.size(); ++i) manifolds[i]->clearManifold();
        }
        btCollisionDispatcher::defaultNearCallback(pair, d, info);
    }

    // ---- entries ----

    void BuildShape(Entry& e) {
        const ShapeDesc& s = e.shape;
        // Sizes use the absolute scale, but the offset below uses the signed one, so a mirrored
        // object mirrors its centre: centre 1 at scale -2 gives offset -2.
        Vector3 sc = Abs(s.scale);
        e.meshArray.reset();
        e.meshKeep.reset();
        e.offsetIsWorld = false;
        e.shapeOffset = Bt(Vector3::Scale(s.center, s.scale));
        std::unique_ptr<btCollisionShape> shape;
        switch (s.kind) {
            case ShapeKind::Box: {
                Vector3 half = Vector3::Scale(Abs(s.size), sc) * 0.5f;
                // Bullet takes half extents, so size 2 at scale 3 gives 3. The floor leaves a box
                // flattened to zero with a little thickness.
                half = Vector3::Max(half, Vector3(1e-4f, 1e-4f, 1e-4f));
                auto box = std::make_unique<btBoxShape>(Bt(half));
                float smallest = std::min({half.x, half.y, half.z});
                // Bullet's default margin of 0.04 could exceed the half extent of a thin box. With
                // a smallest half extent of 0.05 the margin becomes 0.01; from 0.2 upwards it is
                // 0.04.
                box->setMargin(std::min(0.04f, smallest * 0.2f));
                shape = std::move(box);
                break;
            }
            case ShapeKind::Sphere: {
                // A sphere cannot be stretched, so the largest axis wins: radius 0.5 at scale (1,
                // 2, 4) gives 2.
                float r = std::fabs(s.radius) * std::max({sc.x, sc.y, sc.z});
                shape = std::make_unique<btSphereShape>(std::max(r, 1e-4f));
                break;
            }
            case ShapeKind::Capsule: {
                int axis = std::clamp(s.direction, 0, 2);
                // The radius follows the larger scale of the two axes across the capsule, while
                // the height follows the scale along it.
                float across = axis == 0 ? std::max(sc.y, sc.z) : axis == 1 ? std::max(sc.x, sc.z) : std::max(sc.x, sc.y);
                float r = std::max(std::fabs(s.radius) * across, 1e-4f);
                float h = std::fabs(s.height) * sc[axis];
                // Bullet wants the length of the cylinder without its caps: height 2 and radius
                // 0.5 give 1. A height below twice the radius gives 0, which leaves a sphere.
                float cyl = std::max(0.0f, h - 2 * r);
                if (axis == 0)
                    shape = std::make_unique<btCapsuleShapeX>(r, cyl);
                else if (axis == 1)
                    shape = std::make_unique<btCapsuleShape>(r, cyl);
                else
                    shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
                break;
            }
            case ShapeKind::Mesh:
            case ShapeKind::ConvexMesh: shape = BuildMesh(e); break;
            case ShapeKind::HeightField: shape = BuildHeightField(e); break;
        }
        // A failed or empty build still needs a shape, because the Bullet object and the bounds
        // queries use it without a null test. The empty shape collides with nothing.
        if (!shape) shape = std::make_unique<btEmptyShape>();
        shape->setUserPointer(&e);
        e.btShape = std::move(shape);
        // Bullet keeps a raw pointer, so the object must be pointed at the new shape whenever
        // btShape is replaced.
        e.object.setCollisionShape(e.btShape.get());
    }

    // Builds a hull or a triangle mesh, or returns null for a missing, empty or malformed mesh,
    // which BuildShape turns into an empty shape. Indices are checked first because Bullet follows
    // them without bounds checks.
    std::unique_ptr<btCollisionShape> BuildMesh(Entry& e) {
        const ShapeDesc& s = e.shape;
        // BuildShape has already set an offset from the centre; vertices carry their own position,
        // so it is dropped again.
        e.shapeOffset = btVector3(0, 0, 0);
        if (!s.mesh) return nullptr;
        const auto& v = s.mesh->vertices;
        const auto& idx = s.mesh->indices;
        if (idx.size() % 3 != 0) {
            Log::Error("[Physics] mesh collider: " + std::to_string(idx.size()) +
                       " indices is not a whole number of triangles; the collider is empty");
            return nullptr;
        }
        for (int i : idx)
            if (i < 0 || static_cast<size_t>(i) >= v.size()) {
                Log::Error("[Physics] mesh collider: index " + std::to_string(i) + " outside its " +
                           std::to_string(v.size()) + " vertices; the collider is empty");
                return nullptr;
            }
        if (idx.empty() || v.empty()) return nullptr;
        if (s.kind == ShapeKind::ConvexMesh) {
            auto hull = std::make_unique<btConvexHullShape>();
            // The points are scaled as they are copied in, so a hull needs neither the shared mesh
            // nor a local scaling afterwards. Passing false puts off the bounds update to one call
            // after the loop.
            for (Vector3 p : v) hull->addPoint(Bt(Vector3::Scale(p, s.scale)), false);
            hull->recalcLocalAabb();
            // The margin of a hull lies outside its points, so it makes the shape that much
            // larger.
            hull->setMargin(0.01f);
            return hull;
        }
        e.meshKeep = s.mesh;
        e.meshIndices = idx;
        btIndexedMesh m;
        m.m_numTriangles = static_cast<int>(idx.size() / 3);
        m.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(e.meshIndices.data());
        m.m_triangleIndexStride = 3 * sizeof(int);
        m.m_numVertices = static_cast<int>(v.size());
        // Only the indices are copied; the vertices are read straight from the shared mesh with a
        // stride of sizeof(Vector3), which requires x, y and z to be the first three floats of
        // that type.
        m.m_vertexBase = reinterpret_cast<const unsigned char*>(v.data());
        m.m_vertexStride = sizeof(Vector3);
        m.m_indexType = PHY_INTEGER;
        m.m_vertexType = PHY_FLOAT;
        e.meshArray = std::make_unique<btTriangleIndexVertexArray>();
        e.meshArray->addIndexedMesh(m, PHY_INTEGER);
        // Scaling is set on the array because the vertices are shared, and it must come before the
        // shape is made, since the constructor builds its bounding tree from scaled triangles.
        e.meshArray->setScaling(Bt(s.scale));
        return std::make_unique<btBvhTriangleMeshShape>(e.meshArray.get(), true, true);
    }

    std::unique_ptr<btCollisionShape> BuildHeightField(Entry& e) {
        const ShapeDesc& s = e.shape;
        e.shapeOffset = btVector3(0, 0, 0);
        if (!s.heightField) return nullptr;
        const HeightFieldData& h = *s.heightField;
        int res = h.resolution;
        // The grid is square, so resolution 3 needs 9 heights. At least 2 samples a side are
        // needed to make one cell, and the scaling below divides by res - 1.
        if (res < 2 || h.heights.size() != static_cast<size_t>(res) * res) {
            Log::Error("[Physics] terrain collider: " + std::to_string(h.heights.size()) +
                       " heights do not fill a grid of resolution " + std::to_string(res) + "; the collider is empty");
            return nullptr;
        }
        e.heights.resize(h.heights.size());
        for (size_t i = 0; i < h.heights.size(); ++i) {
            float v = h.heights[i];
            // std::clamp would hand a NaN back unchanged, so non-finite heights are replaced
            // first. The result keeps to the 0 to 1 range that the shape below is told to expect.
            e.heights[i] = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
        }
        // Bullet reads the heights in place, which is why they go into the entry's own buffer. The
        // 1 before the last argument makes Y the up axis.
        auto shape = std::make_unique<btHeightfieldTerrainShape>(res, res, e.heights.data(), 0.0f, 1.0f, 1, false);
        Vector3 size = Abs(h.size);
        // Samples are one unit apart before scaling and res of them span res - 1 cells: resolution
        // 5 over a width of 100 gives 25 per cell.
        shape->setLocalScaling(btVector3(size.x / (res - 1), size.y, size.z / (res - 1)));
        // Bullet centres the grid on its bounds; ours starts at the corner.
        e.shapeOffset = btVector3(size.x * 0.5f, size.y * 0.5f, size.z * 0.5f);
        e.offsetIsWorld = true;
        return shape;
    }

    // Gives the transform of the Bullet object from the object's pose. The offset normally turns
    // with the object; a terrain ignores rotation, so one of width 100 at x = 10 is centred at x =
    // 60 and starts at the object's position.
    btTransform WorldTransformOf(const Entry& e) const {
        if (e.offsetIsWorld) return btTransform(btQuaternion::getIdentity(), Bt(e.objectPose.position) + e.shapeOffset);
        btTransform t = Bt(e.objectPose);
        t.setOrigin(t.getOrigin() + t.getBasis() * e.shapeOffset);
        return t;
    }

    // Derives the entry's group and flags from trigger and body, and registers it with Bullet if
    // needed. Call it after any change to either of them; on an entry not yet in the world it does
    // the first registration.
    void Classify(Entry& e) {
        int group = e.trigger ? kTrigger : (e.body ? kPart : kSolid);
        // Compared before e.group is overwritten. Bullet fixes group and mask when an object is
        // added, so a change of group means removing and adding it again.
        bool changed = group != e.group || !e.inWorld;
        e.group = group;
        e.object.setUserIndex3(e.trigger ? kFlagTrigger : 0);
        // Entries are static to Bullet even when attached to a body, since only the body's own
        // object is simulated. The no-response flag is cleared first so that a former trigger
        // loses it.
        e.object.setCollisionFlags((e.object.getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT) &
                                   ~btCollisionObject::CF_NO_CONTACT_RESPONSE);
        if (e.trigger)
            e.object.setCollisionFlags(e.object.getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        if (!changed) return;
        if (e.inWorld) world.removeCollisionObject(&e.object);
        // Triggers stay awake so that they pair with sleeping solids; everything
        // else has its bounds updated when it moves.
        e.object.forceActivationState(e.trigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        world.addCollisionObject(&e.object, group, MaskOf(group));
        e.inWorld = true;
    }

    // Drops every remembered pair of the entry, so that a later Step does not look up an id that
    // is gone. The owners of the other sides go to partners, if given, in place of exit events.
    // Call it while the ids are still in byId.
    void ForgetPairs(const Entry& e, std::vector<void*>* partners) {
        auto it = std::remove_if(pairs.begin(), pairs.end(), [&](std::uint64_t k) {
            auto a = static_cast<std::uint32_t>(k >> 32), b = static_cast<std::uint32_t>(k);
            if (a != e.id && b != e.id) return false;
            if (partners) {
                auto other = byId.find(a == e.id ? b : a);
                if (other != byId.end()) partners->push_back(other->second->owner);
            }
            return true;
        });
        // remove_if keeps the order of what remains, so pairs stays sorted for the binary searches
        // in Step.
        pairs.erase(it, pairs.end());
    }

    // ---- bodies ----

    void ClearCompound(Body& b) {
        while (b.compound.getNumChildShapes() > 0) b.compound.removeChildShapeByIndex(b.compound.getNumChildShapes() - 1);
    }

    // Refills the compound from the parts and registers the body again, creating the Bullet body
    // on the first call. It has to follow every change of parts, shapes, local transforms or
    // simulation settings.
    void RebuildBody(Body& b) {
        ClearCompound(b);
        for (Entry* e : b.parts) {
            if (e->trigger) continue;
            bool concave = e->shape.kind == ShapeKind::Mesh || e->shape.kind == ShapeKind::HeightField;
            if (concave && !b.desc.kinematic) continue;  // a moving body needs convex parts
            b.compound.addChildShape(e->localInBody, e->btShape.get());
        }
        // Bullet sorts a body into its lists by its flags when it is added, so it is taken out
        // before mass and flags change and added back afterwards.
        if (b.rigid) world.removeRigidBody(b.rigid.get());
        // To Bullet zero mass means immovable, which suits kinematic bodies. A dynamic body given
        // a mass of 0 gets a tiny one so that it still moves.
        float mass = b.desc.kinematic ? 0.0f : std::max(b.desc.mass, 1e-7f);
        btVector3 inertia(0, 0, 0);
        // Without a solid part there are no bounds to derive inertia from. It stays zero, which
        // Bullet takes as infinite, so torques do not turn such a body.
        if (mass > 0 && b.compound.getNumChildShapes() > 0) b.compound.calculateLocalInertia(mass, inertia);
        if (!b.rigid) {
            btRigidBody::btRigidBodyConstructionInfo ci(mass, nullptr, &b.compound, inertia);
            b.rigid = std::make_unique<btRigidBody>(ci);
            b.rigid->setUserIndex(kTagBody);
            b.rigid->setUserPointer(&b);
        } else {
            b.rigid->setMassProps(mass, inertia);
            // setMassProps changes the local inertia only; the world-space tensor has to be
            // brought up to date separately.
            b.rigid->updateInertiaTensor();
        }
        int flags = b.rigid->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
        if (b.desc.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        b.rigid->setCollisionFlags(flags);
        // Bullet's damping is the share of velocity lost per second, so this makes velocity decay
        // as exp(-drag * t). Drag 0 gives no damping; drag 1 gives about 0.63, which leaves 37
        // percent after a second.
        b.rigid->setDamping(1.0f - std::exp(-std::max(0.0f, b.desc.drag)),
                            1.0f - std::exp(-std::max(0.0f, b.desc.angularDrag)));
        int rbFlags = b.rigid->getFlags();
        if (b.desc.useGravity)
            rbFlags &= ~BT_DISABLE_WORLD_GRAVITY;
        else
            rbFlags |= BT_DISABLE_WORLD_GRAVITY;
        b.rigid->setFlags(rbFlags);
        // Adding a dynamic body also gives it the world's gravity unless the flag above forbids
        // it, so the flags must be set first.
        world.addRigidBody(b.rigid.get(), kDynamic, MaskOf(kDynamic));
        // The flag only stops Bullet from assigning gravity; a value from before useGravity was
        // turned off would stay, so it is cleared here.
        if (!b.desc.useGravity) b.rigid->setGravity(btVector3(0, 0, 0));
        // This comes after the add because Bullet puts a body without mass to sleep when adding
        // it, and kinematic bodies have to stay awake.
        b.rigid->forceActivationState(b.desc.kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
        b.rigid->activate(true);
    }

    // The part is taken out of the list before the rebuild so that the compound drops its shape,
    // and body is cleared before Classify so that the entry goes back to being a free solid or
    // trigger.
    void DetachEntry(Entry& e) {
        Body* b = e.body;
        if (!b) return;
        b->parts.erase(std::remove(b->parts.begin(), b->parts.end(), &e), b->parts.end());
        e.body = nullptr;
        RebuildBody(*b);
        Classify(e);
    }

    // ---- queries ----

    // The length of a ray that reaches everything in the world.
    float ReachLength(Vector3 origin, float maxDistance) const {
        // Bullet needs a finite end point. The distance to the centre of the world's bounds plus
        // half their diagonal plus 1 passes everything: 10 away with a diagonal of 20 gives 21. An
        // infinite maxDistance becomes 21, while 5 stays 5.
        btVector3 mn, mx;
        broadphase.getBroadphaseAabb(mn, mx);
        btVector3 c = (mn + mx) * 0.5f;
        float far = (Bt(origin) - c).length() + (mx - mn).length() * 0.5f + 1.0f;
        return std::isfinite(maxDistance) ? std::min(maxDistance, far) : far;
    }
};

namespace {

// Bodies' own Bullet objects are refused, since their colliders are in the world as entries too
// and would be hit twice. The tag test also makes the cast in EntryOf valid for accepted objects.
bool PassesFilter(const btCollisionObject* o, const QueryFilter& f) {
    if (o->getUserIndex() != kTagEntry) return false;
    auto* e = static_cast<const Entry*>(o->getUserPointer());
    if (!((f.layerMask >> e->layer) & 1u)) return false;
    return f.hitTriggers || !(o->getUserIndex3() & kFlagTrigger);
}

// GJK against convex shapes: exact on curved surfaces, where Bullet's default
// sub-simplex cast is off by millimetres.
unsigned RayFlags(const QueryFilter& f) {
    unsigned flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    if (!f.hitBackfaces) flags |= btTriangleRaycastCallback::kF_FilterBackfaces;
    return flags;
}

Entry* EntryOf(const btCollisionObject* o) { return static_cast<Entry*>(o->getUserPointer()); }

// Bullet reports some normals in the object's space and some in world space; the flag tells which,
// and local ones are rotated by the object.
Vector3 WorldNormal(const btCollisionObject* o, const btVector3& n, bool inWorld) {
    btVector3 w = inWorld ? n : o->getWorldTransform().getBasis() * n;
    return Ev(w.normalized());
}

// Keeps the nearest ray hit. It fills in neither point nor distance, because it does not know the
// ray's length; the caller does that from the fraction.
struct ClosestRay : btCollisionWorld::RayResultCallback {
    const QueryFilter& filter;
    Hit hit;
    ClosestRay(const QueryFilter& f) : filter(f) {
        m_flags = RayFlags(f);
    }
    bool needsCollision(btBroadphaseProxy* p) const override {
        return PassesFilter(static_cast<const btCollisionObject*>(p->m_clientObject), filter);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // Lowering the fraction makes Bullet pass over anything farther away.
        m_closestHitFraction = r.m_hitFraction;
        // hasHit() only looks at whether this pointer is set.
        m_collisionObject = r.m_collisionObject;
        hit.entry = EntryOf(r.m_collisionObject);
        hit.normal = WorldNormal(r.m_collisionObject, r.m_hitNormalLocal, normalInWorldSpace);
        // Bullet passes shape info for triangle shapes and null for simple ones, hence the -1.
        hit.triangleIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return r.m_hitFraction;
    }
};

// Collects every ray hit with its fraction; one mesh can add several, which NearestPerEntry later
// reduces to one.
struct AllRay : btCollisionWorld::RayResultCallback {
    const QueryFilter& filter;
    std::vector<std::pair<float, Hit>> hits;
    AllRay(const QueryFilter& f) : filter(f) { m_flags = RayFlags(f); }
    bool needsCollision(btBroadphaseProxy* p) const override {
        return PassesFilter(static_cast<const btCollisionObject*>(p->m_clientObject), filter);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        m_collisionObject = r.m_collisionObject;
        Hit h;
        h.entry = EntryOf(r.m_collisionObject);
        h.normal = WorldNormal(r.m_collisionObject, r.m_hitNormalLocal, normalInWorldSpace);
        h.triangleIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        hits.emplace_back(r.m_hitFraction, h);
        // Returning the unchanged fraction keeps the ray at full length, so hits beyond this one
        // are still reported.
        return m_closestHitFraction;
    }
};

struct ClosestSweep : btCollisionWorld::ConvexResultCallback {
    const QueryFilter& filter;
    Hit hit;
    bool found = false;
    explicit ClosestSweep(const QueryFilter& f) : filter(f) {}
    bool needsCollision(btBroadphaseProxy* p) const override {
        return PassesFilter(static_cast<const btCollisionObject*>(p->m_clientObject), filter);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        // Returning the old fraction leaves the sweep at its length, so an entry touched at the
        // start does not hide those further along.
        if (r.m_hitFraction <= kStartFraction) return m_closestHitFraction;
        if (found && r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        found = true;
        m_closestHitFraction = r.m_hitFraction;
        hit.entry = EntryOf(r.m_hitCollisionObject);
        hit.normal = WorldNormal(r.m_hitCollisionObject, r.m_hitNormalLocal, normalInWorldSpace);
        // Despite its name, this point is in world space for sweeps.
        hit.point = Ev(r.m_hitPointLocal);
        hit.triangleIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return r.m_hitFraction;
    }
};

// Like AllRay for sweeps: it leaves the fraction alone so that the sweep goes on, and skips
// entries touched at the start.
struct AllSweep : btCollisionWorld::ConvexResultCallback {
    const QueryFilter& filter;
    std::vector<std::pair<float, Hit>> hits;
    explicit AllSweep(const QueryFilter& f) : filter(f) {}
    bool needsCollision(btBroadphaseProxy* p) const override {
        return PassesFilter(static_cast<const btCollisionObject*>(p->m_clientObject), filter);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        if (r.m_hitFraction <= kStartFraction) return m_closestHitFraction;
        Hit h;
        h.entry = EntryOf(r.m_hitCollisionObject);
        h.normal = WorldNormal(r.m_hitCollisionObject, r.m_hitNormalLocal, normalInWorldSpace);
        h.point = Ev(r.m_hitPointLocal);
        h.triangleIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        hits.emplace_back(r.m_hitFraction, h);
        return m_closestHitFraction;
    }
};

// Collects entries in contact with the probe, once for each contact point, so the list can hold
// duplicates that OverlapSphere removes.
struct Overlap : btCollisionWorld::ContactResultCallback {
    const QueryFilter& filter;
    const btCollisionObject* probe;
    std::vector<Entry*> found;
    Overlap(const QueryFilter& f, const btCollisionObject* p) : filter(f), probe(p) {}
    bool needsCollision(btBroadphaseProxy* p) const override {
        return PassesFilter(static_cast<const btCollisionObject*>(p->m_clientObject), filter);
    }
    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        // Bullet may pass the probe as either side, so the other one is the entry.
        const btCollisionObject* o = a->getCollisionObject() == probe ? b->getCollisionObject() : a->getCollisionObject();
        if (o->getUserIndex() == kTagEntry) found.push_back(EntryOf(o));
        return 0;
    }
};

// Keeps the nearest hit of each entry and sorts by distance.
void NearestPerEntry(std::vector<std::pair<float, Hit>>& hits, float length, Vector3 origin, Vector3 dir,
                     bool pointsKnown, std::vector<Hit>& out) {
    // Equal distances are ordered by id, so the result does not depend on the order in which
    // Bullet reports hits.
    std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first < b.first;
        return World::Id(a.second.entry) < World::Id(b.second.entry);
    });
    out.clear();
    std::vector<const Entry*> seen;
    for (auto& [fraction, h] : hits) {
        // The list is sorted, so the first hit of an entry is its nearest. Hits A 0.2, B 0.3 and A
        // 0.5 over a length of 10 give A at 2 and B at 3.
        if (std::find(seen.begin(), seen.end(), h.entry) != seen.end()) continue;
        seen.push_back(h.entry);
        h.distance = fraction * length;
        // A ray's hit lies on the ray. A swept sphere touches beside its centre line, so its
        // reported contact point is kept.
        if (!pointsKnown) h.point = origin + dir * h.distance;
        out.push_back(h);
    }
}

}  // namespace

// ---- World ----

World::World() : impl_(std::make_unique<Impl>()) {}
// Defined here because destroying the unique_ptr needs the complete Impl.
World::~World() = default;

btDiscreteDynamicsWorld* World::bullet() const { return &impl_->world; }

// The order matters: BuildShape sets the offset that the transform needs, and the transform has to
// be in place before Classify adds the object, since Bullet takes its first bounds from it.
Entry* World::Add(const EntryDesc& d) {
    auto owned = std::make_unique<Entry>();
    Entry& e = *owned;
    e.id = impl_->nextId++;
    e.owner = d.owner;
    e.shape = d.shape;
    e.objectPose = d.pose;
    // Layers index a 32-element array and serve as shift counts, so they must stay within 0 to 31.
    e.layer = std::clamp(d.layer, 0, 31);
    e.trigger = d.trigger;
    e.isStatic = d.isStatic;
    e.object.setUserIndex(kTagEntry);
    e.object.setUserPointer(&e);
    impl_->BuildShape(e);
    e.object.setWorldTransform(impl_->WorldTransformOf(e));
    impl_->Classify(e);
    impl_->byId[e.id] = &e;
    impl_->entries.push_back(std::move(owned));
    return &e;
}

// Ends the entry's life; the pointer is invalid afterwards. No exit events follow, so a caller who
// needs them has to pass partners. Null does nothing.
void World::Remove(Entry* e, std::vector<void*>* partners) {
    if (!e) return;
    impl_->ForgetPairs(*e, partners);
    if (e->body) {
        Body* b = e->body;
        b->parts.erase(std::remove(b->parts.begin(), b->parts.end(), e), b->parts.end());
        e->body = nullptr;
        // The compound must give up the entry's shape before the entry is destroyed below.
        impl_->RebuildBody(*b);
    }
    if (e->inWorld) impl_->world.removeCollisionObject(&e->object);
    impl_->byId.erase(e->id);
    auto& list = impl_->entries;
    list.erase(std::find_if(list.begin(), list.end(), [e](auto& p) { return p.get() == e; }));
}

// Moves an entry and, if it is attached, works out its place in the body again. Move the body
// first when both move, or the difference looks like a shifted part and causes a rebuild.
void World::SetPose(Entry* e, const Pose& pose) {
    e->objectPose = pose;
    e->object.setWorldTransform(impl_->WorldTransformOf(*e));
    // Solid entries sleep, so a step would not refresh their bounds.
    impl_->world.updateSingleAabb(&e->object);
    if (Body* b = e->body) {
        btTransform local = b->rigid->getWorldTransform().inverse() * e->object.getWorldTransform();
        const btTransform& old = e->localInBody;
        // Moving with the body leaves the local transform equal except for rounding, and that must
        // not cause a rebuild each time. The limit is 1e-5 in distance (squared here). The
        // absolute value of the dot product is used because q and -q are the same rotation.
        bool same = (local.getOrigin() - old.getOrigin()).length2() < 1e-10f &&
                    std::fabs(std::fabs(local.getRotation().dot(old.getRotation())) - 1.0f) < 1e-7f;
        if (!same) {
            e->localInBody = local;
            impl_->RebuildBody(*b);
        }
    }
}

void World::SetShape(Entry* e, const ShapeDesc& shape) {
    // The body's compound must not hold the old shape while it is replaced.
    if (e->body) impl_->ClearCompound(*e->body);
    e->shape = shape;
    impl_->BuildShape(*e);
    e->object.setWorldTransform(impl_->WorldTransformOf(*e));
    if (e->inWorld) {
        // A new shape needs a new broadphase proxy size and fresh contacts.
        impl_->world.removeCollisionObject(&e->object);
        // Makes Classify add the object again even though its group has not changed.
        e->inWorld = false;
    }
    impl_->Classify(*e);
    if (e->body) {
        // The new shape may have another offset, so the part's place in the body is worked out
        // again before the rebuild.
        e->localInBody = e->body->rigid->getWorldTransform().inverse() * e->object.getWorldTransform();
        impl_->RebuildBody(*e->body);
    }
}

// Nothing is registered again, because PairAllowed and PassesFilter read the layer at the moment
// of use.
void World::SetLayer(Entry* e, int layer) { e->layer = std::clamp(layer, 0, 31); }

void World::SetTrigger(Entry* e, bool trigger) {
    if (e->trigger == trigger) return;
    e->trigger = trigger;
    impl_->Classify(*e);
    // Triggers stay out of the compound, so the body gains or loses a solid part here.
    if (e->body) impl_->RebuildBody(*e->body);
}

void World::SetStatic(Entry* e, bool isStatic) { e->isStatic = isStatic; }

void* World::Owner(const Entry* e) { return e ? e->owner : nullptr; }
std::uint32_t World::Id(const Entry* e) { return e ? e->id : 0; }
// The entry must not be null here. The reference is to the entry's own description, so SetShape
// changes it and Remove ends it.
const ShapeDesc& World::Shape(const Entry* e) { return e->shape; }
Body* World::AttachedBody(const Entry* e) { return e ? e->body : nullptr; }

// Returns null for an id that was not handed out or whose entry has been removed.
Entry* World::Find(std::uint32_t id) const {
    auto it = impl_->byId.find(id);
    return it == impl_->byId.end() ? nullptr : it->second;
}

int World::entryCount() const { return static_cast<int>(impl_->entries.size()); }

// ---- bodies ----

Body* World::AddBody(const BodyDesc& desc, const Pose& pose, void* owner) {
    auto owned = std::make_unique<Body>();
    Body& b = *owned;
    b.owner = owner;
    b.desc = desc;
    b.desc.layer = std::clamp(desc.layer, 0, 31);
    // Creates the Bullet body, so it has to come before the pose is set.
    impl_->RebuildBody(b);
    b.rigid->setWorldTransform(Bt(pose));
    // Bullet derives a kinematic body's velocity from the change against this transform; left at
    // the origin, it would make the first step look like a huge move.
    b.rigid->setInterpolationWorldTransform(Bt(pose));
    impl_->world.updateSingleAabb(b.rigid.get());
    impl_->bodies.push_back(std::move(owned));
    return &b;
}

// The entries outlive the body and become free colliders at their present places.
void World::RemoveBody(Body* b) {
    if (!b) return;
    std::vector<Entry*> parts = b->parts;
    b->parts.clear();
    for (Entry* e : parts) {
        // Cleared before Classify, which would otherwise keep the entry in the group for parts.
        e->body = nullptr;
        impl_->Classify(*e);
    }
    impl_->ClearCompound(*b);
    impl_->world.removeRigidBody(b->rigid.get());
    auto& list = impl_->bodies;
    list.erase(std::find_if(list.begin(), list.end(), [b](auto& p) { return p.get() == b; }));
}

// Rebuilds only when a setting that Bullet stores has changed. The layer is read at pairing time,
// so it is simply written.
void World::SetBodyDesc(Body* b, const BodyDesc& desc) {
    BodyDesc d = desc;
    d.layer = std::clamp(desc.layer, 0, 31);
    const BodyDesc& o = b->desc;
    if (d.mass == o.mass && d.drag == o.drag && d.angularDrag == o.angularDrag && d.useGravity == o.useGravity &&
        d.kinematic == o.kinematic) {
        b->desc.layer = d.layer;
        return;
    }
    b->desc = d;
    // Velocities are carried across the rebuild for a dynamic body. A kinematic one gets its
    // velocity from how its pose moves.
    btVector3 v = b->rigid->getLinearVelocity(), w = b->rigid->getAngularVelocity();
    impl_->RebuildBody(*b);
    if (!d.kinematic) {
        b->rigid->setLinearVelocity(v);
        b->rigid->setAngularVelocity(w);
    }
}

// Both poses have to be up to date, because the part's place in the body is taken from them now.
// An entry on another body is detached from that one first.
void World::Attach(Entry* e, Body* b) {
    if (e->body == b) return;
    if (e->body) impl_->DetachEntry(*e);
    e->body = b;
    e->localInBody = b->rigid->getWorldTransform().inverse() * e->object.getWorldTransform();
    b->parts.push_back(e);
    impl_->Classify(*e);
    impl_->RebuildBody(*b);
}

void World::Detach(Entry* e) { impl_->DetachEntry(*e); }

void* World::Owner(const Body* b) { return b ? b->owner : nullptr; }

Pose World::BodyPose(const Body* b) const { return Ep(b->rigid->getWorldTransform()); }

// Teleports a dynamic body, while for a kinematic one the next step reads the change as motion.
void World::SetBodyPose(Body* b, const Pose& pose) {
    btTransform t = Bt(pose);
    b->rigid->setWorldTransform(t);
    // Kinematic bodies keep their previous pose so that their velocity follows the move.
    if (!b->desc.kinematic) {
        b->rigid->setInterpolationWorldTransform(t);
        b->rigid->activate(true);
    }
    impl_->world.updateSingleAabb(b->rigid.get());
}

Vector3 World::Velocity(const Body* b) const { return Ev(b->rigid->getLinearVelocity()); }
void World::SetVelocity(Body* b, Vector3 v) {
    b->rigid->setLinearVelocity(Bt(v));
    // Bullet does not move a sleeping body, so the velocity would have no effect without waking
    // it; the force and impulse methods below wake it for the same reason.
    b->rigid->activate(true);
}
Vector3 World::AngularVelocity(const Body* b) const { return Ev(b->rigid->getAngularVelocity()); }
void World::SetAngularVelocity(Body* b, Vector3 w) {
    b->rigid->setAngularVelocity(Bt(w));
    b->rigid->activate(true);
}
// A force acts over the next step and is then cleared, unlike an impulse, which changes velocity
// at once. For mass 2 and a step of 0.02, a force of 10 adds 0.1 to the speed and an impulse of 10
// adds 5.
void World::AddForce(Body* b, Vector3 f) {
    b->rigid->applyCentralForce(Bt(f));
    b->rigid->activate(true);
}
void World::AddImpulse(Body* b, Vector3 i) {
    b->rigid->applyCentralImpulse(Bt(i));
    b->rigid->activate(true);
}
void World::AddTorque(Body* b, Vector3 t) {
    b->rigid->applyTorque(Bt(t));
    b->rigid->activate(true);
}
void World::AddTorqueImpulse(Body* b, Vector3 t) {
    b->rigid->applyTorqueImpulse(Bt(t));
    b->rigid->activate(true);
}
// False for kinematic bodies, whose activation state RebuildBody sets to stay awake.
bool World::IsSleeping(const Body* b) const { return !b->rigid->isActive(); }
void World::WakeUp(Body* b) { b->rigid->activate(true); }
void World::Sleep(Body* b) {
    if (b->desc.kinematic) return;
    // Cleared so that the body does not resume its old motion when something wakes it.
    b->rigid->setLinearVelocity(btVector3(0, 0, 0));
    b->rigid->setAngularVelocity(btVector3(0, 0, 0));
    b->rigid->setActivationState(ISLAND_SLEEPING);
}
int World::bodyCount() const { return static_cast<int>(impl_->bodies.size()); }

// Goes by activity, not by actual movement: a body that is awake but still is passed too. The
// callback must not add or remove bodies, because the list is being walked.
void World::ForEachMovedBodyImpl(void (*fn)(void*, Body*), void* ctx) const {
    for (auto& b : impl_->bodies)
        if (!b->desc.kinematic && b->rigid->isActive()) fn(ctx, b.get());
}

// ---- layers ----

void World::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log::Error("[Physics] IgnoreLayerCollision: layers must lie in 0..31, got " + std::to_string(a) + " and " +
                   std::to_string(b));
        return;
    }
    // Writes one direction of the matrix; it is called for both, so ignoring 3 and 5 clears bit 5
    // of element 3 and bit 3 of element 5.
    auto set = [&](int x, int y) {
        if (ignore)
            impl_->layerCollides[x] &= ~(1u << y);
        else
            impl_->layerCollides[x] |= 1u << y;
    };
    set(a, b);
    set(b, a);
    // A body asleep on something it now ignores has to wake to fall.
    for (auto& body : impl_->bodies) body->rigid->activate(true);
}

// Layers out of range count as not ignored.
bool World::GetIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return !((impl_->layerCollides[a] >> b) & 1u);
}

void World::ResetLayerCollisions() {
    for (auto& m : impl_->layerCollides) m = 0xffffffffu;
}

void World::SetGravity(Vector3 g) {
    impl_->world.setGravity(Bt(g));
    for (auto& b : impl_->bodies) {
        if (!b->desc.useGravity) b->rigid->setGravity(btVector3(0, 0, 0));
        b->rigid->activate(true);
    }
}

Vector3 World::gravity() const { return Ev(impl_->world.getGravity()); }

// ---- queries ----

bool World::Raycast(Vector3 origin, Vector3 direction, float maxDistance, const QueryFilter& f, Hit& out) const {
    Vector3 dir = direction.normalized();
    // Written as a negated comparison so that a NaN distance is refused as well as zero and
    // negative ones.
    if (dir.sqrMagnitude() == 0 || !(maxDistance > 0)) return false;
    float len = impl_->ReachLength(origin, maxDistance);
    btVector3 from = Bt(origin), to = Bt(origin + dir * len);
    ClosestRay cb(f);
    impl_->world.rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    out = cb.hit;
    // The fraction refers to the shortened length from ReachLength, not to maxDistance.
    out.distance = cb.m_closestHitFraction * len;
    out.point = origin + dir * out.distance;
    return true;
}

void World::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, const QueryFilter& f,
                       std::vector<Hit>& out) const {
    // Cleared before the checks, so a refused query leaves an empty list and not old hits.
    out.clear();
    Vector3 dir = direction.normalized();
    if (dir.sqrMagnitude() == 0 || !(maxDistance > 0)) return;
    float len = impl_->ReachLength(origin, maxDistance);
    AllRay cb(f);
    impl_->world.rayTest(Bt(origin), Bt(origin + dir * len), cb);
    NearestPerEntry(cb.hits, len, origin, dir, false, out);
}

bool World::SphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance, const QueryFilter& f,
                       Hit& out) const {
    // A radius of zero, below zero or NaN makes this a plain ray.
    if (!(radius > 0)) return Raycast(origin, direction, maxDistance, f, out);
    Vector3 dir = direction.normalized();
    if (dir.sqrMagnitude() == 0 || !(maxDistance > 0)) return false;
    float len = impl_->ReachLength(origin, maxDistance);
    btSphereShape sphere(radius);
    btTransform from(btQuaternion::getIdentity(), Bt(origin));
    btTransform to(btQuaternion::getIdentity(), Bt(origin + dir * len));
    ClosestSweep cb(f);
    impl_->world.convexSweepTest(&sphere, from, to, cb);
    if (!cb.found) return false;
    out = cb.hit;
    // This is how far the centre travels, not the distance to the contact point: a sphere of
    // radius 0.5 moving straight at a wall 5 away reports about 4.5.
    out.distance = cb.m_closestHitFraction * len;
    return true;
}

void World::SphereCastAll(Vector3 origin, float radius, Vector3 direction, float maxDistance, const QueryFilter& f,
                          std::vector<Hit>& out) const {
    out.clear();
    if (!(radius > 0)) {
        RaycastAll(origin, direction, maxDistance, f, out);
        return;
    }
    Vector3 dir = direction.normalized();
    if (dir.sqrMagnitude() == 0 || !(maxDistance > 0)) return;
    float len = impl_->ReachLength(origin, maxDistance);
    btSphereShape sphere(radius);
    btTransform from(btQuaternion::getIdentity(), Bt(origin));
    btTransform to(btQuaternion::getIdentity(), Bt(origin + dir * len));
    AllSweep cb(f);
    impl_->world.convexSweepTest(&sphere, from, to, cb);
    NearestPerEntry(cb.hits, len, origin, dir, true, out);
}

void World::OverlapSphere(Vector3 center, float radius, const QueryFilter& f, std::vector<Entry*>& out) const {
    out.clear();
    // Refuses negative and NaN radii but lets 0 through, which then becomes a tiny sphere.
    if (!(radius >= 0)) return;
    btSphereShape sphere(std::max(radius, 1e-4f));
    // The probe is not added to the world; contactTest only compares it with what is there.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(center)));
    Overlap cb(f, &probe);
    impl_->world.contactTest(&probe, cb);
    out = std::move(cb.found);
    std::sort(out.begin(), out.end(), [](const Entry* a, const Entry* b) { return a->id < b->id; });
    // Sorting by id puts duplicates side by side for unique and gives a fixed order.
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

// Tests one entry without the broadphase, so its layer and trigger state play no part and the
// default filter only supplies the ray flags. The reach is worked out as in ReachLength, but from
// the bounds of this entry.
bool World::RaycastEntry(const Entry* e, Vector3 origin, Vector3 direction, float maxDistance, Hit& out) const {
    Vector3 dir = direction.normalized();
    if (!e || dir.sqrMagnitude() == 0 || !(maxDistance > 0)) return false;
    btVector3 mn, mx;
    e->btShape->getAabb(e->object.getWorldTransform(), mn, mx);
    float far = (Bt(origin) - (mn + mx) * 0.5f).length() + (mx - mn).length() * 0.5f + 1.0f;
    float len = std::isfinite(maxDistance) ? std::min(maxDistance, far) : far;
    QueryFilter f;
    ClosestRay cb(f);
    btTransform from(btQuaternion::getIdentity(), Bt(origin));
    btTransform to(btQuaternion::getIdentity(), Bt(origin + dir * len));
    btCollisionWorld::rayTestSingle(from, to, const_cast<btCollisionObject*>(&e->object), e->btShape.get(),
                                    e->object.getWorldTransform(), cb);
    if (!cb.hasHit()) return false;
    out = cb.hit;
    out.entry = const_cast<Entry*>(e);
    out.distance = cb.m_closestHitFraction * len;
    out.point = origin + dir * out.distance;
    return true;
}

// Worked out from the shape and current transform, so it does not wait for a step to refresh the
// broadphase.
void World::EntryBounds(const Entry* e, Vector3& min, Vector3& max) const {
    btVector3 mn, mx;
    e->btShape->getAabb(e->object.getWorldTransform(), mn, mx);
    min = Ev(mn);
    max = Ev(mx);
}

// ---- simulation ----

void World::Step(float dt) {
    Impl& m = *impl_;
    m.events.clear();
    // Without a positive dt the events are still cleared, but pairs stays, so the next real step
    // compares against the last one that ran.
    if (!(dt > 0)) return;
    ++m.steps;
    // With 0 substeps Bullet advances by exactly dt in one step instead of collecting time for a
    // fixed step of its own.
    m.world.stepSimulation(dt, 0);

    // Touching pairs with a trigger among them.
    m.scratch.clear();
    int n = m.dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* pm = m.dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* a = pm->getBody0();
        const btCollisionObject* b = pm->getBody1();
        // Bodies' own Bullet objects are passed over; a trigger finds a body through its part
        // entries.
        if (a->getUserIndex() != kTagEntry || b->getUserIndex() != kTagEntry) continue;
        if (!((a->getUserIndex3() | b->getUserIndex3()) & kFlagTrigger)) continue;
        bool touching = false;
        // A manifold can hold points that are near but still apart, so one needs a distance of 0
        // or less to count as a touch.
        for (int j = 0; j < pm->getNumContacts() && !touching; ++j) touching = pm->getContactPoint(j).getDistance() <= 0;
        if (!touching || !m.PairAllowed(a, b)) continue;
        m.scratch.push_back(PairKey(EntryOf(a)->id, EntryOf(b)->id));
    }
    std::sort(m.scratch.begin(), m.scratch.end());
    // The searches below need a sorted list, and a pair must not raise its event twice.
    m.scratch.erase(std::unique(m.scratch.begin(), m.scratch.end()), m.scratch.end());

    auto event = [&](std::uint64_t k, PairPhase phase) {
        PairEvent ev;
        ev.a = static_cast<std::uint32_t>(k >> 32);
        ev.b = static_cast<std::uint32_t>(k);
        // Both ids are sure to be in byId, because Remove drops an entry's pairs along with its
        // id.
        ev.ownerA = m.byId[ev.a]->owner;
        ev.ownerB = m.byId[ev.b]->owner;
        ev.phase = phase;
        m.events.push_back(ev);
    };
    // Events come out as all enters, then all stays, then all exits. With pairs {A, B} before and
    // {B, C} now, C enters, B stays and A exits.
    for (std::uint64_t k : m.scratch)
        if (!std::binary_search(m.pairs.begin(), m.pairs.end(), k)) event(k, PairPhase::Enter);
    for (std::uint64_t k : m.scratch)
        if (std::binary_search(m.pairs.begin(), m.pairs.end(), k)) event(k, PairPhase::Stay);
    for (std::uint64_t k : m.pairs)
        if (!std::binary_search(m.scratch.begin(), m.scratch.end(), k)) event(k, PairPhase::Exit);
    m.pairs.swap(m.scratch);
}

// Holds the events of the last Step call only; the next call clears the list.
const std::vector<PairEvent>& World::events() const { return impl_->events; }
long long World::stepCount() const { return impl_->steps; }

}  // namespace engine::phys
