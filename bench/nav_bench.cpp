// Path queries through NavMesh::CalculatePath and the plain world beside
// Detour's own findNearestPoly + findPath + findStraightPath on the same
// mesh, over a level of rooms joined by doors.

#include <benchmark/benchmark.h>

#include <DetourNavMeshQuery.h>

#include <random>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_mesh.h"
#include "engine/physics/collider.h"

using namespace engine;

namespace {

// Compares path queries at three depths (the NavMesh front, the world under it and Detour itself)
// and times a rebuild of the mesh. Level builds the scene and mesh on its first call and returns
// the same 1024 point pairs to every case, so each must call it before touching NavMesh::world().
// The engine it starts is left running, because later cases use the same mesh.
struct Pair {
    Vector3 from, to;
};

void Box(Vector3 pos, Vector3 size) {
    GameObject* go = GameObject::Create("Wall");
    go->SetStatic(true);
    go->transform()->SetPosition(pos);
    go->AddComponent<BoxCollider>()->size = size;
}

// 8 x 8 rooms of 8 m with a 1.2 m door in the middle of every inner wall.
const std::vector<Pair>& Level() {
    // The filled list doubles as the sign that the level exists, so repeated calls neither rebuild
    // the scene nor draw new points.
    static std::vector<Pair> pairs;
    if (!pairs.empty()) return pairs;
    Log::SetTerminalEnabled(false);
    AppOptions o;
    o.headless = true;
    Application::Init(o);
    SceneManager::CreateScene("Bench");
    const float room = 8, half = 32, door = 1.2f, t = 0.2f;
    // The floor is 1 thick and centred at -0.5, which puts its top at y = 0, where the walls stand
    // and the points are drawn.
    Box({0, -0.5f, 0}, {64, 1, 64});
    for (int i = 0; i <= 8; ++i) {
        float c = -half + i * room;
        for (int j = 0; j < 8; ++j) {
            float m = -half + j * room + room / 2;
            bool outer = i == 0 || i == 8;
            // An outer wall is one piece of 8. An inner one is two pieces of (8 - 1.2) / 2 = 3.4,
            // centred 2.3 to either side, so they cover 0.6 to 4 from the middle and leave the 1.2
            // door open.
            float seg = outer ? room : (room - door) / 2;
            for (int k = 0; k < (outer ? 1 : 2); ++k) {
                float off = outer ? 0 : (k == 0 ? -1 : 1) * (door + seg) / 2;
                Box({c, 1.25f, m + off}, {t, 2.5f, seg});  // walls along Z
                Box({m + off, 1.25f, c}, {seg, 2.5f, t});  // walls along X
            }
        }
    }
    NavMesh::Build();
    // A fixed seed, so that runs draw the same points and can be compared.
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> d(-31, 31);
    // Draws until 1024 pairs have both ends within reach of the mesh, and throws away the rest. It
    // relies on the build above having made walkable ground.
    while (pairs.size() < 1024) {
        NavMeshHit a, b;
        if (NavMesh::SamplePosition({d(rng), 0, d(rng)}, a, 1) && NavMesh::SamplePosition({d(rng), 0, d(rng)}, b, 1))
            pairs.push_back({a.position, b.position});
    }
    return pairs;
}

void BM_Path_Engine(benchmark::State& state) {
    const auto& pairs = Level();
    NavMeshPath path;
    size_t i = 0, corners = 0;
    for (auto _ : state) {
        // The mask stands in for a modulo and works because 1024 is a power of two: query 1030
        // takes pair 6. Changing the number of pairs means changing the mask in all three cases.
        const Pair& p = pairs[i++ & 1023];
        NavMesh::CalculatePath(p.from, p.to, NavMesh::AllAreas, path);
        corners += path.corners.size();
    }
    // Average corners per path; the Detour case reports the same figure, so a difference shows
    // that the two are not finding the same paths.
    state.counters["corners"] = static_cast<double>(corners) / static_cast<double>(state.iterations());
}

void BM_Path_PlainWorld(benchmark::State& state) {
    const auto& pairs = Level();
    const nav::NavWorld& world = NavMesh::world();
    std::vector<Vector3> corners;
    size_t i = 0;
    for (auto _ : state) {
        const Pair& p = pairs[i++ & 1023];
        benchmark::DoNotOptimize(world.FindPath(p.from, p.to, corners));
    }
}

// Detour alone, doing the same: nearest polygons of both ends, the polygon
// path, then its corners.
void BM_Path_BareDetour(benchmark::State& state) {
    const auto& pairs = Level();
    dtNavMeshQuery* q = NavMesh::world().query();
    dtQueryFilter filter;
    // Half extents of the search box, so an end may lie up to 2 to the side and 4 above or below
    // its polygon.
    const float ext[3] = {2, 4, 2};
    // Capacities that must agree with the 512 and 256 passed below; each corner takes three
    // floats.
    std::vector<dtPolyRef> polys(512);
    std::vector<float> straight(256 * 3);
    std::vector<unsigned char> flags(256);
    size_t i = 0, corners = 0;
    for (auto _ : state) {
        const Pair& p = pairs[i++ & 1023];
        float a[3] = {p.from.x, p.from.y, p.from.z}, b[3] = {p.to.x, p.to.y, p.to.z}, sa[3], sb[3];
        // Zero is Detour's "no polygon". If an end finds none, findPath fails with n at 0, the
        // corner step is skipped and the query adds nothing to the count.
        dtPolyRef ra = 0, rb = 0;
        q->findNearestPoly(a, ext, &filter, &ra, sa);
        q->findNearestPoly(b, ext, &filter, &rb, sb);
        int n = 0;
        q->findPath(ra, rb, sa, sb, &filter, polys.data(), &n, 512);
        int nc = 0;
        if (n > 0) q->findStraightPath(sa, sb, polys.data(), n, straight.data(), flags.data(), nullptr, &nc, 256, 0);
        corners += nc;
    }
    state.counters["corners"] = static_cast<double>(corners) / static_cast<double>(state.iterations());
}

BENCHMARK(BM_Path_Engine);
BENCHMARK(BM_Path_PlainWorld);
BENCHMARK(BM_Path_BareDetour);

void BM_Build_Level(benchmark::State& state) {
    // Makes sure the boxes exist; the build done inside it is not timed.
    Level();
    for (auto _ : state) NavMesh::Build();
    state.counters["polygons"] = NavMesh::world().polygonCount();
}
BENCHMARK(BM_Build_Level)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
