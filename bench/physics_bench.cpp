// Closest-hit rays through the engine's Physics::Raycast and the plain world
// beside Bullet's own rayTest on the very same Bullet world, and one whole
// frame of a level with 30 walking agents and 200 trigger volumes beside the
// bare Bullet step and Detour crowd update of that frame.

#include <benchmark/benchmark.h>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include <random>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_scene.h"
#include "engine/physics/physics_world.h"

using namespace engine;

namespace {

// One prepared ray. The direction has unit length, so that a length of 40 means the same distance
// to the engine's calls and to the end point worked out for Bullet.
struct RayCase {
    Vector3 origin, dir;
};

// The generator is seeded with a constant, so all four ray benchmarks fire the same sequence and
// their times and hit rates can be compared. Braced lists evaluate left to right, which keeps the
// order of the draws fixed as well.
std::vector<RayCase> Rays(int n) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-30, 30), up(0.5f, 6), d(-1, 1);
    std::vector<RayCase> rays;
    for (int i = 0; i < n; ++i) {
        // The vertical part is scaled down to 0.3, so most rays run fairly flat through the rows
        // of props instead of straight into the floor or the sky.
        Vector3 dir{d(rng), d(rng) * 0.3f, d(rng)};
        rays.push_back({{pos(rng), up(rng), pos(rng)}, dir.normalized()});
    }
    return rays;
}

constexpr float kRayLength = 40;

// A level of about 1,200 colliders on a 60 x 60 m floor: boxes, spheres and
// capsules in a grid, on layers 0, 13 and 14.
void BuildLevel() {
    // The library may call a benchmark function several times while it settles on an iteration
    // count, and every ray benchmark comes through here. The flag keeps one level for the whole
    // process; without it each call would stack another 1,200 props on the last.
    static bool built = false;
    if (built) return;
    built = true;
    Log::SetTerminalEnabled(false);
    AppOptions o;
    o.headless = true;
    Application::Init(o);
    SceneManager::CreateScene("Bench");
    GameObject* floor = GameObject::Create("Floor");
    floor->SetStatic(true);
    floor->transform()->SetPosition({0, -0.5f, 0});
    // One metre thick and centred at -0.5, so its top lies at y = 0. It reaches 32 m each way,
    // past the outermost props at 28.5 and the ray origins at 30.
    floor->AddComponent<BoxCollider>()->size = {64, 1, 64};
    int n = 0;
    for (int x = 0; x < 20; ++x)
        for (int z = 0; z < 20; ++z)
            for (int y = 0; y < 3; ++y) {
                GameObject* go = GameObject::Create("Prop");
                go->SetStatic(true);
                // The height index decides the layer, and since it is the innermost loop of three
                // it also equals n % 3 below. So the boxes are the bottom row on layer 14, the
                // spheres the middle row on 13 and the capsules the top row on 0.
                go->SetLayer(y == 0 ? 14 : y == 1 ? 13 : 0);
                go->transform()->SetPosition({-28.5f + x * 3.0f, 0.6f + y * 2.0f, -28.5f + z * 3.0f});
                // 37 shares no factor with 360, so the yaw takes 360 different values before it
                // repeats: n = 10 gives 370 % 360 = 10 degrees.
                go->transform()->SetRotation(Quaternion::Euler(0, static_cast<float>(n * 37 % 360), 0));
                switch (n++ % 3) {
                    case 0: go->AddComponent<BoxCollider>()->size = {1.2f, 1.0f, 0.8f}; break;
                    case 1: go->AddComponent<SphereCollider>()->radius = 0.5f; break;
                    default: {
                        auto* c = go->AddComponent<CapsuleCollider>();
                        c->radius = 0.3f;
                        c->height = 1.4f;
                        // n has already been raised by the switch, so the third prop sees 3 and
                        // gets direction 2, the sixth sees 6 and gets 1: the capsules alternate
                        // between two axes.
                        c->direction = n % 2 ? 2 : 1;
                    }
                }
            }
    // The ray benchmarks never step the application, so the poses set above are synced here,
    // before the first ray is cast.
    Physics::SyncTransforms();
}

void BM_Raycast_Engine(benchmark::State& state) {
    BuildLevel();
    auto rays = Rays(4096);
    size_t i = 0, hits = 0;
    RaycastHit hit;
    for (auto _ : state) {
        // 4096 is a power of two, so the mask wraps the index without a division: 4095 is followed
        // by 0. The mask and the count given to Rays must change together.
        const RayCase& r = rays[i++ & 4095];
        hits += Physics::Raycast(r.origin, r.dir, hit, kRayLength, Physics::AllLayers);
        benchmark::DoNotOptimize(hit);
    }
    // A check on the comparison as much as a result: the unmasked variants are only comparable
    // while their hit rates agree.
    state.counters["hit%"] = 100.0 * hits / static_cast<double>(state.iterations());
}

// The same rays limited to layers 13 and 14, so the capsules of the top row are filtered out.
void BM_Raycast_EngineMasked(benchmark::State& state) {
    BuildLevel();
    auto rays = Rays(4096);
    size_t i = 0, hits = 0;
    RaycastHit hit;
    for (auto _ : state) {
        const RayCase& r = rays[i++ & 4095];
        hits += Physics::Raycast(r.origin, r.dir, hit, kRayLength, (1 << 13) | (1 << 14));
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hit%"] = 100.0 * hits / static_cast<double>(state.iterations());
}

// Asks the phys::World held by PhysicsScene directly, so the gap to BM_Raycast_Engine shows what
// going through Physics::Raycast costs.
void BM_Raycast_PlainWorld(benchmark::State& state) {
    BuildLevel();
    auto rays = Rays(4096);
    const phys::World& world = PhysicsScene::Get().world();
    phys::QueryFilter f;
    size_t i = 0, hits = 0;
    phys::Hit hit;
    for (auto _ : state) {
        const RayCase& r = rays[i++ & 4095];
        hits += world.Raycast(r.origin, r.dir, kRayLength, f, hit);
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hit%"] = 100.0 * hits / static_cast<double>(state.iterations());
}

// The same rays on the same Bullet world with Bullet's own closest-hit
// callback and the same ray-test flags.
void BM_Raycast_BareBullet(benchmark::State& state) {
    BuildLevel();
    auto rays = Rays(4096);
    btCollisionWorld* world = PhysicsScene::Get().world().bullet();
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        const RayCase& r = rays[i++ & 4095];
        btVector3 from(r.origin.x, r.origin.y, r.origin.z);
        // Bullet takes two end points instead of a direction and a length. The conversion stays
        // inside the timed loop as part of the cost of a ray.
        Vector3 e = r.origin + r.dir * kRayLength;
        btVector3 to(e.x, e.y, e.z);
        // A new callback for every ray, because it keeps the closest fraction found so far; a
        // reused one would reject hits farther than those of earlier rays.
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        cb.m_collisionFilterGroup = -1;  // every object of the world, as the engine's all-layer ray
        cb.m_collisionFilterMask = -1;
        cb.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest | btTriangleRaycastCallback::kF_FilterBackfaces;
        world->rayTest(from, to, cb);
        if (cb.hasHit()) {
            ++hits;
            // The fraction runs from 0 to 1 along the ray, so 0.25 means a hit at 10 m.
            float distance = cb.m_closestHitFraction * kRayLength;
            benchmark::DoNotOptimize(distance);
            benchmark::DoNotOptimize(cb.m_hitNormalWorld);
        }
    }
    state.counters["hit%"] = 100.0 * hits / static_cast<double>(state.iterations());
}

BENCHMARK(BM_Raycast_Engine);
BENCHMARK(BM_Raycast_EngineMasked);
BENCHMARK(BM_Raycast_PlainWorld);
BENCHMARK(BM_Raycast_BareBullet);

// ---- a whole frame ----

class Walker : public Behaviour {
    YUVO_COMPONENT(Walker, Behaviour)
public:
    std::mt19937 rng;
    // A running total that is never reset; readers take the difference between two moments.
    long long triggerCalls = 0;
    Vector3 Pick() {
        std::uniform_real_distribution<float> d(-26, 26);
        return {d(rng), 0, d(rng)};
    }
    void Start() override { GetComponent<NavMeshAgent>()->SetDestination(Pick()); }
    void Update() override {
        auto* agent = GetComponent<NavMeshAgent>();
        // The distance is read only when no path is pending, so a target that was just requested
        // is not replaced before its path is there.
        if (!agent->pathPending() && agent->remainingDistance() < 0.5f) agent->SetDestination(Pick());
    }
    void OnTriggerEnter(Collider*) override { ++triggerCalls; }
    void OnTriggerStay(Collider*) override { ++triggerCalls; }
    void OnTriggerExit(Collider*) override { ++triggerCalls; }
};

// Filled once by BuildFrameLevel and kept for the whole process. The pointers do not own the
// walkers, which belong to their game objects.
std::vector<Walker*>& Walkers() {
    static std::vector<Walker*> w;
    return w;
}

// The level above plus 200 trigger volumes (2 x 2 x 2 m, static) and 30
// agents with a capsule each, wandering between random points.
void BuildFrameLevel() {
    static bool built = false;
    if (built) return;
    built = true;
    BuildLevel();
    for (int i = 0; i < 200; ++i) {
        GameObject* go = GameObject::Create("Zone");
        go->SetStatic(true);
        go->SetLayer(8);
        // 20 columns by 10 rows: zone 45 is column 5, row 2, at x = -13 and z = -15.8. Centred at
        // height 1, each box stands on the floor where the agents walk.
        go->transform()->SetPosition({-27.0f + (i % 20) * 2.8f, 1, -27.0f + (i / 20) * 5.6f});
        auto* box = go->AddComponent<BoxCollider>();
        box->size = {2, 2, 2};
        box->isTrigger = true;
    }
    for (int i = 0; i < 30; ++i) {
        GameObject* go = GameObject::Create("Agent");
        go->SetLayer(7);
        go->transform()->SetPosition({-20.0f + (i % 6) * 8, 0, -20.0f + (i / 6) * 8});
        auto* cap = go->AddComponent<CapsuleCollider>();
        cap->radius = 0.35f;
        cap->height = 1.8f;
        // Half the height, so the capsule stands on the object's origin at floor level.
        cap->center = {0, 0.9f, 0};
        auto* agent = go->AddComponent<NavMeshAgent>();
        agent->radius = 0.35f;
        auto* w = go->AddComponent<Walker>();
        // A seed of its own for each walker, 100 to 129, makes the routes differ from one another
        // yet start alike in every run. It is set before the first step below.
        w->rng.seed(100 + i);
        Walkers().push_back(w);
    }
    // Built after the props are in place and before the first step, in which the walkers begin to
    // ask for destinations.
    NavMesh::Build();
    for (int i = 0; i < 100; ++i) Application::Step(0.02f);  // settle: everyone walking
}

void BM_Frame_30Agents200Triggers(benchmark::State& state) {
    BuildFrameLevel();
    long long calls0 = 0;
    for (Walker* w : Walkers()) calls0 += w->triggerCalls;
    for (auto _ : state) Application::Step(0.02f);
    // Starting from minus the old total leaves only the calls of the timed frames, without those
    // of the settling steps or earlier runs: 500 before and 800 after give 300.
    long long calls = -calls0;
    for (Walker* w : Walkers()) calls += w->triggerCalls;
    state.counters["triggerCalls/frame"] = static_cast<double>(calls) / static_cast<double>(state.iterations());
}

// The libraries' own share of that frame: one Bullet step of the same world
// and one Detour crowd update of the same agents, each sent to a new random
// point once it is within 0.5 m of its target, as the walkers do.
void BM_Frame_BareBulletAndCrowd(benchmark::State& state) {
    BuildFrameLevel();
    btDiscreteDynamicsWorld* world = PhysicsScene::Get().world().bullet();
    dtCrowd* crowd = NavMesh::world().crowd();
    const dtNavMeshQuery* q = crowd->getNavMeshQuery();
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> d(-26, 26);
    const float ext[3] = {2, 4, 2};
    for (auto _ : state) {
        // With zero substeps Bullet advances once by exactly 0.02 s. Otherwise it would cut the
        // time into fixed steps of 1/60 s and do one or two of them per call.
        world->stepSimulation(0.02f, 0);
        for (int i = 0; i < crowd->getAgentCount(); ++i) {
            const dtCrowdAgent* ag = crowd->getAgent(i);
            // The count covers all slots of the crowd's pool, so unused ones must be skipped.
            if (!ag->active) continue;
            // Busy means that a move request is still being worked on. Agents with no target or a
            // failed one are not busy and fall through to get a new point.
            bool busy = ag->targetState != DT_CROWDAGENT_TARGET_VALID && ag->targetState != DT_CROWDAGENT_TARGET_NONE &&
                        ag->targetState != DT_CROWDAGENT_TARGET_FAILED;
            if (busy || (ag->targetState == DT_CROWDAGENT_TARGET_VALID && dtVdist(ag->npos, ag->targetPos) > 0.5f))
                continue;
            float p[3] = {d(rng), 0, d(rng)}, nearest[3];
            dtPolyRef ref = 0;
            q->findNearestPoly(p, ext, crowd->getFilter(0), &ref, nearest);
            // No polygon within the search box leaves ref at 0. The agent then keeps its state and
            // is tried again with another point in the next iteration.
            if (ref) crowd->requestMoveTarget(i, ref, nearest);
        }
        crowd->update(0.02f, nullptr);
    }
}

// Registered after the ray benchmarks, which by default run first and so see the level before
// BuildFrameLevel adds zones and agents to it.
BENCHMARK(BM_Frame_30Agents200Triggers)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame_BareBulletAndCrowd)->Unit(benchmark::kMicrosecond);

}  // namespace

YUVO_REGISTER(Walker) {}

BENCHMARK_MAIN();
