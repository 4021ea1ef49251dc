/*
 * Runs navigation for the engine: it gathers static colliders into triangles, has the NavWorld
 * build a mesh from them, and steps agents and obstacles once per frame. Update works in a fixed
 * order: rebuild if due, recarve obstacles, prepare agents, move the crowd, then write positions
 * back to the objects. Builds are tied to the physics scene's static version, and the counter
 * builds_ tells the frame loop that a build took place, whoever asked for it. The static NavMesh
 * functions at the end go through the same scene, and their queries first bring a stale mesh up to
 * date.
 */
#include "engine/nav/nav_scene.h"

#include <algorithm>
#include <cmath>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_obstacle.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_scene.h"

namespace engine {

namespace {

// Full path searches of one agent come at most this often.
constexpr double kReplanInterval = 0.25;
// A path whose end was slid along is searched afresh once the destination
// drifted this far from where the last search went, at most this often.
constexpr float kDriftDistance = 1.0f;
constexpr double kDriftInterval = 1.0;
// An agent this close to the end of its path has arrived; pushed further
// away than this beyond its stopping distance, it walks again.
constexpr float kArrive = 0.05f;
// The gap prevents flicker between walking and standing: with stoppingDistance 2 the agent arrives
// at 2 and walks again beyond 2.2.
constexpr float kResume = 0.2f;

Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

bool SameParams(const nav::AgentParams& a, const nav::AgentParams& b) {
    return a.radius == b.radius && a.height == b.height && a.maxSpeed == b.maxSpeed &&
           a.maxAcceleration == b.maxAcceleration && a.avoidanceQuality == b.avoidanceQuality;
}

// Triangles of a sphere or capsule around the axis segment p0..p1, faces out.
void AddRound(nav::Geometry& g, Vector3 p0, Vector3 p1, Quaternion axisRot, float r) {
    // Nine latitudes run from pole to pole, the first five around p0 and the rest around p1; a
    // capsule repeats the fifth around p1, which makes ten rings.
    constexpr int kSlices = 12, kStacks = 8;
    std::vector<Vector3> ring;
    std::vector<std::vector<Vector3>> rings;
    for (int i = 0; i <= kStacks; ++i) {
        float phi = -Mathf::PI * 0.5f + Mathf::PI * i / kStacks;
        Vector3 base = i <= kStacks / 2 ? p0 : p1;
        ring.clear();
        for (int j = 0; j < kSlices; ++j) {
            float th = 2 * Mathf::PI * j / kSlices;
            Vector3 local{std::cos(phi) * std::cos(th) * r, std::sin(phi) * r, std::cos(phi) * std::sin(th) * r};
            ring.push_back(base + axisRot * local);
        }
        rings.push_back(ring);
        if (i == kStacks / 2 && (p1 - p0).sqrMagnitude() > 1e-8f) {
            // The equator twice: the cylinder between the two caps.
            for (Vector3& v : ring) v += p1 - p0;
            rings.push_back(ring);
        }
    }
    Vector3 axis = p1 - p0;
    float len2 = axis.sqrMagnitude();
    auto add = [&](Vector3 a, Vector3 b, Vector3 c) {
        Vector3 centroid = (a + b + c) / 3.0f;
        float t = len2 > 0 ? Mathf::Clamp01(Vector3::Dot(centroid - p0, axis) / len2) : 0.0f;
        Vector3 inside = p0 + axis * t;
        Vector3 n = Vector3::Cross(b - a, c - a);
        if (n.sqrMagnitude() < 1e-12f) return;
        // Turns the face away from the nearest point of the axis, so the winding of the callers
        // does not matter.
        if (Vector3::Dot(n, centroid - inside) < 0) std::swap(b, c);
        g.AddTriangle(a, b, c);
    };
    for (size_t i = 0; i + 1 < rings.size(); ++i)
        for (int j = 0; j < kSlices; ++j) {
            int k = (j + 1) % kSlices;
            add(rings[i][j], rings[i + 1][j], rings[i + 1][k]);
            add(rings[i][j], rings[i + 1][k], rings[i][k]);
        }
}

void AddTerrain(nav::Geometry& g, const HeightFieldData& h, Vector3 corner) {
    int res = h.resolution;
    if (res < 2 || h.heights.size() != static_cast<size_t>(res) * res) return;
    Vector3 size = Abs(h.size);
    float sx = size.x / (res - 1), sz = size.z / (res - 1);
    auto at = [&](int x, int z) {
        // Heights are stored row by row along x, so with a resolution of 3 sample (1, 2) is at
        // index 7.
        float v = h.heights[static_cast<size_t>(z) * res + x];
        v = std::isfinite(v) ? Mathf::Clamp01(v) : 0.0f;
        return corner + Vector3(x * sx, v * size.y, z * sz);
    };
    for (int z = 0; z + 1 < res; ++z)
        for (int x = 0; x + 1 < res; ++x) {
            Vector3 p00 = at(x, z), p10 = at(x + 1, z), p01 = at(x, z + 1), p11 = at(x + 1, z + 1);
            // Both triangles are wound so that their normals point up, which Recast needs to count
            // them as walkable.
            g.AddTriangle(p00, p01, p11);
            g.AddTriangle(p00, p11, p10);
        }
}

}  // namespace

// Never destroyed: components may still leave it while statics are torn down.
NavScene& NavScene::Get() {
    static auto* scene = new NavScene();
    return *scene;
}

NavScene::NavScene() {
    Application::AddHook(FrameStage::Update, [] { NavScene::Get().Update(Time::deltaTime()); });
    Application::AddHook(FrameStage::Shutdown, [] { NavScene::Get().Reset(); });
}

void NavScene::Reset() {
    world_.Clear();
    // Back to the initial values, so the mesh counts as stale again. Registered agents and
    // obstacles keep their records in the world and return with the next build.
    builtVersion_ = seenVersion_ = ~0ull;
    settings = nav::BuildSettings{};
    NavMesh::autoBuild = true;
}

void NavScene::CollectGeometry(nav::Geometry& g) {
    for (Collider* c : PhysicsScene::Get().colliders()) {
        if (!PhysicsScene::IsStaticSource(c)) continue;
        Transform* t = c->transform();
        Vector3 s = Abs(t->lossyScale());
        if (auto* b = dynamic_cast<BoxCollider*>(c)) {
            g.AddBox(t->TransformPoint(b->center), Vector3::Scale(Abs(b->size), s) * 0.5f, t->rotation());
        } else if (auto* sp = dynamic_cast<SphereCollider*>(c)) {
            Vector3 p = t->TransformPoint(sp->center);
            // A sphere stays round and takes the largest scale: radius 0.5 under (1, 2, 3) becomes
            // 1.5.
            AddRound(g, p, p, t->rotation(), std::fabs(sp->radius) * std::max({s.x, s.y, s.z}));
        } else if (auto* cap = dynamic_cast<CapsuleCollider*>(c)) {
            int axis = std::clamp(cap->direction, 0, 2);
            float across = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
            float r = std::fabs(cap->radius) * across;
            // Half the straight part between the caps: height 2 and radius 0.5 at scale 1 leave
            // 0.5. A capsule shorter than its diameter gives 0 and becomes a sphere.
            float half = std::max(0.0f, std::fabs(cap->height) * s[axis] * 0.5f - r);
            // The capsule's own frame has Y along its axis.
            Quaternion toAxis = axis == 0   ? Quaternion::Euler(0, 0, -90)
                                : axis == 2 ? Quaternion::Euler(90, 0, 0)
                                            : Quaternion::identity();
            Quaternion rot = t->rotation() * toAxis;
            Vector3 mid = t->TransformPoint(cap->center);
            Vector3 up = rot * Vector3::up();
            AddRound(g, mid - up * half, mid + up * half, rot, r);
        } else if (auto* m = dynamic_cast<MeshCollider*>(c)) {
            if (const auto& mesh = m->sharedMesh()) g.AddMesh(mesh->vertices, mesh->indices, t->localToWorldMatrix());
        } else if (auto* tc = dynamic_cast<TerrainCollider*>(c)) {
            // Terrain takes the position alone; rotation and scale of its object are not applied.
            if (auto heights = tc->heightData()) AddTerrain(g, *heights, t->position());
        }
    }
}

bool NavScene::Build() {
    nav::Geometry g;
    CollectGeometry(g);
    // Noted before the result is known, so a failed build is not repeated each frame but waits for
    // the colliders to change.
    builtVersion_ = seenVersion_ = PhysicsScene::Get().staticVersion();
    ++builds_;
    if (g.empty()) {
        world_.Clear();
        return false;
    }
    return world_.Build(g, settings);
}

bool NavScene::buildPending() const {
    return NavMesh::autoBuild && PhysicsScene::Get().staticVersion() != builtVersion_;
}

void NavScene::BuildIfStale() {
    if (buildPending()) Build();
}

// ---- registration ----

void NavScene::Register(NavMeshAgent* a) {
    if (a->id_ >= 0) return;
    Transform* t = a->transform();
    a->applied_ = a->Params();
    a->id_ = world_.CreateAgent(t->position() - Vector3(0, a->baseOffset, 0), a->applied_);
    a->placed_ = world_.IsPlaced(a->id_);
    a->slot_ = static_cast<int>(agents_.size());
    agents_.push_back(a);
    if (a->placed_) a->WriteTransform();
    a->stamp_ = t->changeStamp();
}

void NavScene::Unregister(NavMeshAgent* a) {
    if (a->id_ < 0) return;
    world_.DestroyAgent(a->id_);
    a->id_ = -1;
    a->placed_ = false;
    int slot = a->slot_;
    if (slot >= 0 && slot < static_cast<int>(agents_.size()) && agents_[slot] == a) {
        // The last agent fills the gap: removing slot 1 of 4 moves the one from slot 3 there, and
        // its slot_ follows.
        agents_[slot] = agents_.back();
        agents_[slot]->slot_ = slot;
        agents_.pop_back();
    }
    // Has to come after the swap, which writes a valid slot into a itself when a was the last
    // entry.
    a->slot_ = -1;
}

void NavScene::Register(NavMeshObstacle* o) {
    if (o->slot_ >= 0) return;
    o->slot_ = static_cast<int>(obstacles_.size());
    obstacles_.push_back(o);
    o->Carve();
}

void NavScene::Unregister(NavMeshObstacle* o) {
    o->Uncarve();
    int slot = o->slot_;
    if (slot >= 0 && slot < static_cast<int>(obstacles_.size()) && obstacles_[slot] == o) {
        obstacles_[slot] = obstacles_.back();
        obstacles_[slot]->slot_ = slot;
        obstacles_.pop_back();
    }
    o->slot_ = -1;
}

// ---- the frame ----

void NavScene::Update(float dt) {
    bool needed = !agents_.empty() || !obstacles_.empty();
    if (NavMesh::autoBuild && needed) {
        unsigned long long v = PhysicsScene::Get().staticVersion();
        if (v != builtVersion_) {
            // Waits for one quiet frame: if the version goes from 7 to 8, this frame notes 8 and
            // the next one builds, unless it has become 9 by then. Colliders that change over
            // several frames thus cause one build.
            if (v == seenVersion_)
                Build();
            else
                seenVersion_ = v;
        }
    }
    // Comparing counters also catches builds made between frames by queries or by
    // SetBuildSettings.
    bool rebuilt = placedBuild_ != builds_;
    placedBuild_ = builds_;

    for (NavMeshObstacle* o : std::vector<NavMeshObstacle*>(obstacles_)) {
        NavMeshObstacle::Placed now = o->Current();
        // A reference into the obstacle, which Carve overwrites, so both tests are made before
        // carving.
        const NavMeshObstacle::Placed& was = o->placed_;
        bool reshaped = now.shape != was.shape || now.size != was.size || now.radius != was.radius ||
                        now.height != was.height;
        // Measured from the last carved place, so small steps add up: at 0.04 per frame and a
        // threshold of 0.1 the third frame carves.
        bool moved = Vector3::Distance(now.center, was.center) > o->carvingMoveThreshold ||
                     std::fabs(Mathf::DeltaAngle(now.yaw, was.yaw)) > 1.0f;
        if (reshaped || moved) {
            o->Uncarve();
            o->Carve();
        }
    }
    // Before the agents, so that their searches see the carved mesh.
    world_.UpdateObstacles();

    std::vector<NavMeshAgent*> agents = agents_;
    for (NavMeshAgent* a : agents) UpdateAgent(a, rebuilt);
    world_.UpdateAgents(dt);
    ++updates_;
    for (NavMeshAgent* a : agents) AfterMove(a, dt);
}

// Brings one agent in line with its object and its wishes before the crowd moves. Placement comes
// first, then path requests, then the speed limit, because each step relies on the state left by
// the one before.
void NavScene::UpdateAgent(NavMeshAgent* a, bool rebuilt) {
    nav::NavWorld& w = world_;
    Transform* t = a->transform();
    bool placed = w.IsPlaced(a->id_);
    bool newlyPlaced = placed && !a->placed_;
    unsigned long long stamp = t->changeStamp();
    // Without updatePosition the object and the agent part ways on purpose.
    if (stamp != a->stamp_ && a->updatePosition) {
        a->stamp_ = stamp;
        Vector3 feet = t->position() - Vector3(0, a->baseOffset, 0);
        // Moved by hand: the agent goes there and keeps its destination.
        if (!placed || Vector3::Distance(feet, w.Position(a->id_)) > 1e-3f) {
            // Place drops the crowd's target; newlyPlaced makes the code below ask for the path
            // again.
            placed = w.Place(a->id_, feet);
            newlyPlaced = placed;
        }
    }
    if (!placed && rebuilt && !a->warned_ && w.hasMesh()) {
        Log::Warning("[NavMeshAgent] " + a->DebugPath() +
                     ": Failed to create agent because it is not close enough to the NavMesh");
        a->warned_ = true;
    }
    a->placed_ = placed;
    if (!placed) return;
    if (newlyPlaced) {
        a->WriteTransform();
        a->warned_ = false;
        // NavWorld::Build may have requested the old target already, in which case the state is
        // not None and no second search is needed.
        if (a->wantsPath_ && w.targetState(a->id_) == nav::TargetState::None) a->pendingRequest_ = true;
    }

    double now = Time::timeAsDouble();
    nav::TargetState ts = w.targetState(a->id_);
    if (a->wantsPath_) {
        bool due = now - a->lastRequestTime_ >= kReplanInterval;
        if (a->pendingRequest_ && due) {
            a->Request(a->destination_);
        } else if (ts == nav::TargetState::Valid && now - a->lastRequestTime_ >= kDriftInterval &&
                   Vector3::Distance(a->destination_, a->plannedDestination_) > kDriftDistance) {
            a->Request(a->destination_);
        }
        // Request changes the state, usually to pending, and the speed limit below must not use
        // the old one.
        ts = w.targetState(a->id_);
    }

    nav::AgentParams p = a->Params();
    if (a->isStopped) p.maxSpeed = 0;
    if (a->wantsPath_ && ts == nav::TargetState::Valid) {
        // The whole path is walked only when its end may be within braking reach.
        float stopAt = std::max(a->stoppingDistance, kArrive);
        bool exact = false;
        float rem = w.RemainingDistanceAtLeast(a->id_, exact);
        // With speed 3.5, acceleration 8 and no stopping distance this is 0.05 + 0.2 + 12.25 / 16,
        // about 1.02. If the known part of the path is at least that long, neither arrival nor
        // braking can apply yet, and the full walk is saved.
        float reach = stopAt + kResume + a->speed * a->speed / (2.0f * std::max(a->acceleration, 0.1f));
        if (!exact && rem < reach) rem = w.RemainingDistance(a->id_);
        if (rem <= stopAt) {
            if (!a->arrived_) w.StopVelocity(a->id_);
            a->arrived_ = true;
        } else if (a->arrived_ && rem > stopAt + kResume) {
            a->arrived_ = false;
        }
        if (a->arrived_) {
            p.maxSpeed = 0;
        } else if (a->autoBraking && a->stoppingDistance > 0 && std::isfinite(rem)) {
            // The highest speed that still stops in the space left, v = sqrt(2 a d): acceleration
            // 8 and 0.25 left give 2, and the extra 0.05 keeps the agent creeping to its goal.
            float brake = std::sqrt(2.0f * std::max(a->acceleration, 0.1f) * std::max(0.0f, rem - a->stoppingDistance));
            p.maxSpeed = std::min(p.maxSpeed, brake + 0.05f);
        }
    }
    if (!SameParams(p, a->applied_)) {
        w.SetParams(a->id_, p);
        a->applied_ = p;
    }
}

void NavScene::AfterMove(NavMeshAgent* a, float dt) {
    if (a->id_ < 0 || !a->placed_ || !world_.IsPlaced(a->id_)) return;
    Transform* t = a->transform();
    if (a->updatePosition) a->WriteTransform();
    if (a->updateRotation && dt > 0) {
        Vector3 v = world_.Velocity(a->id_);
        v.y = 0;
        // A nearly standing agent, slower than 0.1 per second, keeps its heading.
        if (v.sqrMagnitude() > 0.01f) {
            Quaternion target = Quaternion::LookRotation(v);
            t->SetRotation(Quaternion::RotateTowards(t->rotation(), target, a->angularSpeed * dt));
        }
    }
    // Includes the rotation just written, which would otherwise count as a change from outside in
    // the next frame.
    a->stamp_ = t->changeStamp();
}

// ---- NavMesh ----

const nav::BuildSettings& NavMesh::buildSettings() { return NavScene::Get().settings; }

void NavMesh::SetBuildSettings(const nav::BuildSettings& s) {
    NavScene& n = NavScene::Get();
    n.settings = s;
    // A mesh that exists is built again with them at once.
    if (n.world().hasMesh()) n.Build();
}

bool NavMesh::Build() { return NavScene::Get().Build(); }
bool NavMesh::hasMesh() {
    NavScene::Get().BuildIfStale();
    return NavScene::Get().world().hasMesh();
}
long long NavMesh::buildCount() { return NavScene::Get().buildCount(); }
nav::NavWorld& NavMesh::world() { return NavScene::Get().world(); }

bool NavMesh::SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance, int areaMask) {
    NavScene::Get().BuildIfStale();
    hit = NavMeshHit{};
    Vector3 p;
    if (!world().SamplePosition(source, maxDistance, p, static_cast<std::uint32_t>(areaMask))) return false;
    hit.position = p;
    hit.distance = Vector3::Distance(source, p);
    hit.hit = true;
    return true;
}

bool NavMesh::CalculatePath(Vector3 source, Vector3 target, int areaMask, NavMeshPath& path) {
    NavScene::Get().BuildIfStale();
    nav::PathStatus s = world().FindPath(source, target, path.corners, static_cast<std::uint32_t>(areaMask));
    // A plain number cast: the enumerators of both path status types have to keep the same values.
    path.status = static_cast<NavMeshPathStatus>(static_cast<int>(s));
    return s != nav::PathStatus::Invalid;
}

bool NavMesh::Raycast(Vector3 source, Vector3 target, NavMeshHit& hit, int areaMask) {
    NavScene::Get().BuildIfStale();
    hit = NavMeshHit{};
    Vector3 p;
    bool blocked = world().Raycast(source, target, p, static_cast<std::uint32_t>(areaMask));
    hit.position = p;
    hit.distance = Vector3::Distance(source, p);
    hit.hit = blocked;
    return blocked;
}

}  // namespace engine
