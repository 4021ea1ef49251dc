/*
 * Wraps Recast and Detour: it turns triangles into a tiled navigation mesh and runs path queries,
 * carving obstacles and the crowd on it. Build replaces everything at once, in a fixed order: tile
 * cache layers, mesh tiles, crowd, obstacles, agents. Agent and obstacle records live in lists of
 * their own, indexed by the ids handed out, and outlast the Detour objects, so Build can put them
 * back on a new mesh. Ids of agents without a place in the crowd stay valid; Impl::A returns null
 * for them, and calls that need the crowd then do nothing or give a neutral answer.
 */
#include "engine/nav/nav_world.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>
#include <Recast.h>

#include "engine/core/log.h"

namespace engine::nav {

namespace {

// Sizes the tile cache and the mesh for an average of four layers per tile, while kMaxLayers
// limits a single tile.
constexpr int kLayersPerTile = 4;
constexpr int kMaxLayers = 32;
constexpr int kQueryNodes = 4096;
constexpr int kMaxPathPolys = 512;
constexpr int kMaxCorners = 256;
constexpr int kFirstCrowdCapacity = 64;
// Reach of agent placement and of path end points around the asked point.
constexpr float kPlaceExtents[3] = {1.5f, 2.0f, 1.5f};
constexpr float kTargetExtents[3] = {2.0f, 4.0f, 2.0f};

void V(const Vector3& v, float* out) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}
Vector3 E(const float* v) { return {v[0], v[1], v[2]}; }

// Fills all bits below the highest one and adds 1: 5 becomes 4, 6, 7 and then 8. A power of two
// stays as it is, thanks to the decrement, and 0 wraps round to 0.
unsigned NextPow2(unsigned v) {
    v--;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return v + 1;
}
unsigned Log2(unsigned v) {
    unsigned r = 0;
    while (v >>= 1) ++r;
    return r;
}

// Recast reports through here; only errors reach the log.
class Context : public rcContext {
public:
    Context() : rcContext(true) { enableTimer(false); }

protected:
    void doLog(const rcLogCategory category, const char* msg, const int) override {
        if (category == RC_LOG_ERROR) Log::Error(std::string("[NavMesh] ") + msg);
    }
};

// Tiles stay uncompressed: they are small and rebuilt on every carve.
struct CopyCompressor : dtTileCacheCompressor {
    int maxCompressedSize(const int bufferSize) override { return bufferSize; }
    dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                      const int maxCompressedSize, int* compressedSize) override {
        if (bufferSize > maxCompressedSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
        std::memcpy(compressed, buffer, bufferSize);
        *compressedSize = bufferSize;
        return DT_SUCCESS;
    }
    dtStatus decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                        const int maxBufferSize, int* bufferSize) override {
        if (compressedSize > maxBufferSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
        std::memcpy(buffer, compressed, compressedSize);
        *bufferSize = compressedSize;
        return DT_SUCCESS;
    }
};

// Walkable polygons are area 0; a polygon's flags hold the bit of its area.
struct MeshProcess : dtTileCacheMeshProcess {
    void process(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) override {
        for (int i = 0; i < params->polyCount; ++i) {
            if (polyAreas[i] == DT_TILECACHE_WALKABLE_AREA) polyAreas[i] = 0;
            // Area 3 gets flag 8; areas above 15 share the top bit, because the flags have 16. A
            // polygon without a flag would fail the Detour filters used here.
            polyFlags[i] = static_cast<unsigned short>(1u << std::min<int>(polyAreas[i], 15));
        }
    }
};

struct NavMeshDeleter {
    void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
};
struct QueryDeleter {
    void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
};
struct CrowdDeleter {
    void operator()(dtCrowd* p) const { dtFreeCrowd(p); }
};
struct TileCacheDeleter {
    void operator()(dtTileCache* p) const { dtFreeTileCache(p); }
};

dtQueryFilter MaskFilter(std::uint32_t mask) {
    dtQueryFilter f;
    // The low 16 bits match the area flags set in MeshProcess, so -1 admits all areas and 0 admits
    // none.
    f.setIncludeFlags(static_cast<unsigned short>(mask & 0xffffu));
    f.setExcludeFlags(0);
    return f;
}

}  // namespace

void Geometry::AddTriangle(Vector3 a, Vector3 b, Vector3 c) {
    int base = static_cast<int>(vertices.size() / 3);
    for (Vector3 p : {a, b, c}) {
        vertices.push_back(p.x);
        vertices.push_back(p.y);
        vertices.push_back(p.z);
    }
    triangles.insert(triangles.end(), {base, base + 1, base + 2});
}

void Geometry::AddMesh(const std::vector<Vector3>& verts, const std::vector<int>& indices, const Matrix4x4& toWorld) {
    if (indices.size() % 3 != 0) return;
    // All indices are checked before the first vertex is appended, so a bad mesh is left out whole
    // instead of half added.
    for (int i : indices)
        if (i < 0 || static_cast<size_t>(i) >= verts.size()) return;
    int base = static_cast<int>(vertices.size() / 3);
    for (Vector3 v : verts) {
        Vector3 w = toWorld.MultiplyPoint3x4(v);
        vertices.insert(vertices.end(), {w.x, w.y, w.z});
    }
    // A mirroring transform turns faces around; keep the front up.
    Vector3 x = toWorld.MultiplyVector({1, 0, 0}), y = toWorld.MultiplyVector({0, 1, 0}),
            z = toWorld.MultiplyVector({0, 0, 1});
    // The sign of the determinant: a scale of (-1, 1, 1) gives -1, and swapping two corners turns
    // the faces back.
    bool mirrored = Vector3::Dot(Vector3::Cross(x, y), z) < 0;
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        int a = base + indices[t], b = base + indices[t + 1], c = base + indices[t + 2];
        if (mirrored) std::swap(b, c);
        triangles.insert(triangles.end(), {a, b, c});
    }
}

void Geometry::AddBox(Vector3 center, Vector3 h, Quaternion rotation) {
    Vector3 c[8];
    for (int i = 0; i < 8; ++i) {
        // The bits of i choose the signs: corner 5 (binary 101) is +x, -y, +z. The face table
        // below relies on this numbering.
        Vector3 local{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
        c[i] = center + rotation * local;
    }
    // Faces wound so that (b - a) x (c - a) points out of the box.
    const int faces[6][4] = {
        {2, 6, 7, 3},  // +Y
        {0, 1, 5, 4},  // -Y
        {1, 3, 7, 5},  // +X
        {0, 4, 6, 2},  // -X
        {4, 5, 7, 6},  // +Z
        {0, 2, 3, 1},  // -Z
    };
    for (auto& f : faces) {
        AddTriangle(c[f[0]], c[f[1]], c[f[2]]);
        AddTriangle(c[f[0]], c[f[2]], c[f[3]]);
    }
}

// An obstacle as asked for, kept whether or not a mesh exists. ref is 0 while the tile cache does
// not hold it, and the index in the list is the public id, so entries are reused but not erased.
struct Obstacle {
    bool used = false;
    bool box = false;
    Vector3 pos;           // cylinder: bottom centre; box: centre
    Vector3 halfExtents;   // box
    float radius = 0, height = 0, yaw = 0;
    dtObstacleRef ref = 0;
};

// pos, target and params are what is needed to put the agent into a new crowd, since a rebuilt
// crowd forgets everything about it.
struct Agent {
    bool used = false;
    int idx = -1;  // in the crowd; -1 off the mesh
    AgentParams params;
    Vector3 pos;
    bool hasTarget = false;
    Vector3 target;
};

// Holds the Detour objects along with the records that outlive them. The mesh is declared first
// and so destroyed after the query and the crowd, which point into it.
struct NavWorld::Impl {
    std::unique_ptr<dtNavMesh, NavMeshDeleter> mesh;
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query;
    std::unique_ptr<dtCrowd, CrowdDeleter> crowd;
    std::unique_ptr<dtTileCache, TileCacheDeleter> tileCache;
    dtTileCacheAlloc talloc;
    CopyCompressor compressor;
    MeshProcess process;
    int crowdCapacity = kFirstCrowdCapacity;
    float crowdRadius = 1.0f;
    std::vector<Agent> agents;
    std::vector<Obstacle> obstacles;
    // Scratch for queries.
    mutable std::vector<dtPolyRef> polys = std::vector<dtPolyRef>(kMaxPathPolys);
    // Three floats per corner. const queries write into these buffers, so they must not run at the
    // same time on several threads.
    mutable std::vector<float> straight = std::vector<float>(kMaxCorners * 3);
    mutable std::vector<unsigned char> straightFlags = std::vector<unsigned char>(kMaxCorners);

    // Gives the live crowd agent, or null for a bad id, a freed record, an agent off the mesh or a
    // missing crowd. The pointer dies with the crowd, so it must be fetched again after GrowCrowd
    // or Build.
    dtCrowdAgent* A(AgentId id) const {
        if (!crowd || id < 0 || id >= static_cast<int>(agents.size()) || agents[id].idx < 0) return nullptr;
        dtCrowdAgent* ag = crowd->getEditableAgent(agents[id].idx);
        return ag && ag->active ? ag : nullptr;
    }

    dtCrowdAgentParams CrowdParams(const AgentParams& p) const {
        dtCrowdAgentParams ap{};
        ap.radius = std::max(0.01f, p.radius);
        ap.height = std::max(0.01f, p.height);
        ap.maxAcceleration = std::max(0.0f, p.maxAcceleration);
        ap.maxSpeed = std::max(0.0f, p.maxSpeed);
        // For a radius of 0.5 the agent looks 6 units around for neighbours and walls and 15 units
        // along its path for shortcuts.
        ap.collisionQueryRange = ap.radius * 12.0f;
        ap.pathOptimizationRange = ap.radius * 30.0f;
        ap.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION;
        // Quality 0 switches avoidance off, and 1 to 4 select the presets 0 to 3 that MakeCrowd
        // sets up.
        int q = std::clamp(p.avoidanceQuality, 0, 4);
        if (q > 0) ap.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
        ap.obstacleAvoidanceType = static_cast<unsigned char>(std::max(0, q - 1));
        ap.separationWeight = 2.0f;
        ap.queryFilterType = 0;
        return ap;
    }

    // Starts an empty crowd on the current mesh; the callers have to put the agents in again.
    // crowdRadius is the largest agent radius the crowd is laid out for, which is why wider agents
    // need a new one.
    void MakeCrowd() {
        crowd.reset();
        if (!mesh) return;
        crowd.reset(dtAllocCrowd());
        crowd->init(crowdCapacity, crowdRadius, mesh.get());
        dtObstacleAvoidanceParams params;
        std::memcpy(&params, crowd->getObstacleAvoidanceParams(0), sizeof(params));
        const unsigned char presets[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
        for (int i = 0; i < 4; ++i) {
            params.velBias = 0.5f;
            params.adaptiveDivs = presets[i][0];
            params.adaptiveRings = presets[i][1];
            params.adaptiveDepth = presets[i][2];
            crowd->setObstacleAvoidanceParams(i, &params);
        }
    }

    // Adds an agent's record to the crowd at the nearest walkable point.
    bool PlaceInCrowd(Agent& a) {
        // Cleared first, so a failure below leaves the agent marked as off the mesh.
        a.idx = -1;
        if (!crowd || !query) return false;
        float p[3], nearest[3];
        V(a.pos, p);
        dtPolyRef ref = 0;
        dtQueryFilter filter;
        if (dtStatusFailed(query->findNearestPoly(p, kPlaceExtents, &filter, &ref, nearest)) || !ref) return false;
        dtCrowdAgentParams ap = CrowdParams(a.params);
        a.idx = crowd->addAgent(nearest, &ap);
        if (a.idx < 0) return false;
        a.pos = E(nearest);
        return true;
    }

    // A bigger crowd (more agents, wider radius) with every agent in it again.
    void GrowCrowd(int capacity, float radius, long long& requests) {
        // Positions are saved before MakeCrowd destroys the agents that hold them. Afterwards the
        // indices into the crowd are new, and paths are searched again because the corridors went
        // with the old crowd.
        for (Agent& a : agents)
            if (a.used && a.idx >= 0 && crowd) {
                if (const dtCrowdAgent* ag = crowd->getAgent(a.idx)) a.pos = E(ag->npos);
            }
        crowdCapacity = capacity;
        crowdRadius = radius;
        MakeCrowd();
        for (Agent& a : agents) {
            if (!a.used) continue;
            if (PlaceInCrowd(a) && a.hasTarget) Request(a, a.target, requests);
        }
    }

    bool Request(Agent& a, Vector3 target, long long& requests) {
        if (!crowd || a.idx < 0) return false;
        float t[3], nearest[3];
        V(target, t);
        dtPolyRef ref = 0;
        const dtQueryFilter* filter = crowd->getFilter(0);
        // The target is moved to the nearest walkable point, which must lie within kTargetExtents.
        // The search itself runs later, in the crowd's update.
        if (dtStatusFailed(query->findNearestPoly(t, kTargetExtents, filter, &ref, nearest)) || !ref) return false;
        if (!crowd->requestMoveTarget(a.idx, ref, nearest)) return false;
        ++requests;
        return true;
    }

    bool AddObstacleToCache(Obstacle& o) {
        // Without a cache the obstacle stays a mere record, and the next Build adds it.
        o.ref = 0;
        if (!tileCache) return false;
        for (int attempt = 0; attempt < 2; ++attempt) {
            dtStatus s;
            if (o.box) {
                float c[3], h[3];
                V(o.pos, c);
                V(o.halfExtents, h);
                s = tileCache->addBoxObstacle(c, h, o.yaw * Mathf::Deg2Rad, &o.ref);
            } else {
                float p[3];
                V(o.pos, p);
                s = tileCache->addObstacle(p, o.radius, o.height, &o.ref);
            }
            if (dtStatusSucceed(s)) return true;
            // The request queue is full: carve what is queued, then try again.
            UpdateCache();
        }
        Log::Warning("[NavMesh] too many obstacles; one does not carve");
        return false;
    }

    void UpdateCache() {
        if (!tileCache || !mesh) return;
        // A call to Detour's update rebuilds at most one tile, so it is repeated until nothing is
        // left; the limit of 4096 rounds guards against an endless loop, and work left over is
        // continued by the next call.
        bool upToDate = false;
        for (int i = 0; i < 4096 && !upToDate; ++i)
            if (dtStatusFailed(tileCache->update(0, mesh.get(), &upToDate))) break;
    }
};

NavWorld::NavWorld() : impl_(std::make_unique<Impl>()) {}
NavWorld::~NavWorld() = default;

dtNavMesh* NavWorld::navMesh() const { return impl_->mesh.get(); }
dtNavMeshQuery* NavWorld::query() const { return impl_->query.get(); }
dtCrowd* NavWorld::crowd() const { return impl_->crowd.get(); }
dtTileCache* NavWorld::tileCache() const { return impl_->tileCache.get(); }
bool NavWorld::hasMesh() const { return impl_->mesh != nullptr; }

int NavWorld::polygonCount() const {
    const dtNavMesh* m = impl_->mesh.get();
    if (!m) return 0;
    int n = 0;
    for (int i = 0; i < m->getMaxTiles(); ++i) {
        const dtMeshTile* t = m->getTile(i);
        if (t && t->header) n += t->header->polyCount;
    }
    return n;
}

// Takes the mesh and what depends on it away but keeps the records. Last positions are copied out
// of the crowd and ref and idx reset, since they would point into freed objects. The mesh goes
// last because the others refer to it.
void NavWorld::Clear() {
    Impl& m = *impl_;
    for (Agent& a : m.agents)
        if (a.used && a.idx >= 0 && m.crowd) {
            if (const dtCrowdAgent* ag = m.crowd->getAgent(a.idx)) a.pos = E(ag->npos);
            a.idx = -1;
        }
    for (Obstacle& o : m.obstacles) o.ref = 0;
    m.crowd.reset();
    m.query.reset();
    m.tileCache.reset();
    m.mesh.reset();
}

// Builds in stages: check the input, derive sizes in cells, rasterise each tile into layers, turn
// layers into mesh tiles, then bring obstacles and agents back. The old mesh is gone from the
// first step on, so a false result leaves no mesh at all.
bool NavWorld::Build(const Geometry& geo, const BuildSettings& s) {
    Impl& m = *impl_;
    Clear();
    settings_ = s;
    if (geo.empty()) return false;
    const int nverts = static_cast<int>(geo.vertices.size() / 3);
    const int ntris = geo.triangleCount();
    // Recast does not check indices, and a bad one would read outside the vertex array.
    for (int i : geo.triangles)
        if (i < 0 || i >= nverts) {
            Log::Error("[NavMesh] geometry index " + std::to_string(i) + " outside its " + std::to_string(nverts) +
                       " vertices; no navigation mesh");
            return false;
        }
    const float* verts = geo.vertices.data();
    float bmin[3], bmax[3];
    rcCalcBounds(verts, nverts, bmin, bmax);
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(bmin[i]) || !std::isfinite(bmax[i])) {
            Log::Error("[NavMesh] geometry with a non-finite vertex; no navigation mesh");
            return false;
        }

    const float radius = std::max(0.0f, s.agentRadius);
    // Without an explicit size a radius of 0.3 gives cells of 0.1 and a cell height of 0.05; a
    // radius of 0 gets 0.05 and 0.025.
    const float cs = s.cellSize > 0 ? s.cellSize : std::max(0.05f, radius / 3.0f);
    const float ch = s.cellHeight > 0 ? s.cellHeight : cs * 0.5f;
    // The layer header stores sizes in single bytes, so 128 cells a side still fit.
    const int ts = std::clamp(s.tileSize, 16, 128);
    rcConfig cfg{};
    cfg.cs = cs;
    cfg.ch = ch;
    cfg.walkableSlopeAngle = std::clamp(s.agentMaxSlope, 0.0f, 89.0f);
    // Height and radius are rounded up and the climb down, to err on the strict side: with cells
    // of 0.3 a height of 2 takes 7, a climb of 0.4 takes 1 and a radius of 0.5 takes 2.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(radius / cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.tileSize = ts;
    // Erosion at a tile's edge needs to see the ground beyond it. A radius of 2 cells gives a
    // border of 5, so a tile of 48 is rasterised 58 wide.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = ts + cfg.borderSize * 2;
    cfg.height = ts + cfg.borderSize * 2;
    rcVcopy(cfg.bmin, bmin);
    rcVcopy(cfg.bmax, bmax);
    int gw = 0, gh = 0;
    rcCalcGridSize(bmin, bmax, cs, &gw, &gh);
    // Rounded up, so a part-filled last tile counts: 100 cells in tiles of 48 need 3.
    const int tw = std::max(1, (gw + ts - 1) / ts), th = std::max(1, (gh + ts - 1) / ts);
    if (tw * th > (1 << 16)) {
        Log::Error("[NavMesh] the level is too large for one navigation mesh (" + std::to_string(tw) + " x " +
                   std::to_string(th) + " tiles)");
        return false;
    }

    dtTileCacheParams tcp{};
    rcVcopy(tcp.orig, bmin);
    tcp.cs = cs;
    tcp.ch = ch;
    tcp.width = ts;
    tcp.height = ts;
    // In world units, unlike rcConfig, which counts cells.
    tcp.walkableHeight = s.agentHeight;
    tcp.walkableRadius = radius;
    tcp.walkableClimb = s.agentMaxClimb;
    tcp.maxSimplificationError = cfg.maxSimplificationError;
    tcp.maxTiles = tw * th * kLayersPerTile;
    tcp.maxObstacles = std::max(1, s.maxObstacles);
    m.tileCache.reset(dtAllocTileCache());
    if (!m.tileCache || dtStatusFailed(m.tileCache->init(&tcp, &m.talloc, &m.compressor, &m.process))) {
        Log::Error("[NavMesh] could not set up the tile cache");
        Clear();
        return false;
    }

    // Tile and polygon numbers share 22 bits of a Detour reference: 10 tiles make 40 layers,
    // rounded up to 64, so 6 bits for tiles and 16 for polygons. The limit of 14 leaves at least 8
    // bits, or 256 polygons per tile.
    unsigned tileBits = std::min<unsigned>(Log2(NextPow2(static_cast<unsigned>(tw * th * kLayersPerTile))), 14);
    unsigned polyBits = 22 - tileBits;
    dtNavMeshParams params{};
    rcVcopy(params.orig, bmin);
    params.tileWidth = ts * cs;
    params.tileHeight = ts * cs;
    params.maxTiles = 1 << tileBits;
    params.maxPolys = 1 << polyBits;
    m.mesh.reset(dtAllocNavMesh());
    if (!m.mesh || dtStatusFailed(m.mesh->init(&params))) {
        Log::Error("[NavMesh] could not set up the navigation mesh");
        Clear();
        return false;
    }
    m.query.reset(dtAllocNavMeshQuery());
    m.query->init(m.mesh.get(), kQueryNodes);

    // Triangles by tile (with the border that each tile rasterises too).
    std::vector<std::vector<int>> byTile(static_cast<size_t>(tw) * th);
    const float tileWorld = ts * cs, border = cfg.borderSize * cs;
    for (int t = 0; t < ntris; ++t) {
        const int* tri = &geo.triangles[t * 3];
        float mnx = verts[tri[0] * 3], mxx = mnx, mnz = verts[tri[0] * 3 + 2], mxz = mnz;
        for (int k = 1; k < 3; ++k) {
            mnx = std::min(mnx, verts[tri[k] * 3]);
            mxx = std::max(mxx, verts[tri[k] * 3]);
            mnz = std::min(mnz, verts[tri[k] * 3 + 2]);
            mxz = std::max(mxz, verts[tri[k] * 3 + 2]);
        }
        // With tiles of 16 units from 0 and a border of 1.5, a triangle from x = 10 to x = 15 goes
        // to tiles 0 and 1, as 16.5 already lies in the second.
        int x0 = std::clamp(static_cast<int>(std::floor((mnx - border - bmin[0]) / tileWorld)), 0, tw - 1);
        int x1 = std::clamp(static_cast<int>(std::floor((mxx + border - bmin[0]) / tileWorld)), 0, tw - 1);
        int z0 = std::clamp(static_cast<int>(std::floor((mnz - border - bmin[2]) / tileWorld)), 0, th - 1);
        int z1 = std::clamp(static_cast<int>(std::floor((mxz + border - bmin[2]) / tileWorld)), 0, th - 1);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) byTile[static_cast<size_t>(z) * tw + x].push_back(t);
    }

    Context ctx;
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    for (int ty = 0; ty < th; ++ty)
        for (int tx = 0; tx < tw; ++tx) {
            const std::vector<int>& list = byTile[static_cast<size_t>(ty) * tw + tx];
            if (list.empty()) continue;
            rcConfig tc = cfg;
            // Only x and z are narrowed; bmin y stays common, so heights agree between tiles.
            tc.bmin[0] = bmin[0] + tx * tileWorld - border;
            tc.bmin[2] = bmin[2] + ty * tileWorld - border;
            tc.bmax[0] = bmin[0] + (tx + 1) * tileWorld + border;
            tc.bmax[2] = bmin[2] + (ty + 1) * tileWorld + border;
            tris.clear();
            for (int t : list) tris.insert(tris.end(), &geo.triangles[t * 3], &geo.triangles[t * 3] + 3);
            const int n = static_cast<int>(list.size());
            areas.assign(n, RC_NULL_AREA);

            rcHeightfield* solid = rcAllocHeightfield();
            rcCompactHeightfield* chf = nullptr;
            rcHeightfieldLayerSet* lset = nullptr;
            // Each stage runs only when the one before succeeded. The pointers begin as null, so
            // the frees at the end fit a tile that stopped early; such a tile is left empty and
            // the build goes on.
            bool ok = solid && rcCreateHeightfield(&ctx, *solid, tc.width, tc.height, tc.bmin, tc.bmax, cs, ch);
            if (ok) {
                rcMarkWalkableTriangles(&ctx, tc.walkableSlopeAngle, verts, nverts, tris.data(), n, areas.data());
                ok = rcRasterizeTriangles(&ctx, verts, nverts, tris.data(), areas.data(), n, *solid, tc.walkableClimb);
            }
            if (ok) {
                // The filters change which spans count as walkable, so they must run before the
                // compact heightfield is made from them.
                rcFilterLowHangingWalkableObstacles(&ctx, tc.walkableClimb, *solid);
                rcFilterLedgeSpans(&ctx, tc.walkableHeight, tc.walkableClimb, *solid);
                rcFilterWalkableLowHeightSpans(&ctx, tc.walkableHeight, *solid);
                chf = rcAllocCompactHeightfield();
                ok = chf && rcBuildCompactHeightfield(&ctx, tc.walkableHeight, tc.walkableClimb, *solid, *chf);
            }
            // Shrinks the ground by the agent's radius, so that the path of its centre keeps the
            // body clear of walls.
            if (ok) ok = rcErodeWalkableArea(&ctx, tc.walkableRadius, *chf);
            if (ok) {
                lset = rcAllocHeightfieldLayerSet();
                // Floors above one another, as on a bridge, go into separate flat layers, the form
                // the tile cache stores.
                ok = lset && rcBuildHeightfieldLayers(&ctx, *chf, tc.borderSize, tc.walkableHeight, *lset);
            }
            if (ok) {
                for (int i = 0; i < std::min(lset->nlayers, kMaxLayers); ++i) {
                    const rcHeightfieldLayer& layer = lset->layers[i];
                    dtTileCacheLayerHeader header{};
                    header.magic = DT_TILECACHE_MAGIC;
                    header.version = DT_TILECACHE_VERSION;
                    header.tx = tx;
                    header.ty = ty;
                    header.tlayer = i;
                    dtVcopy(header.bmin, layer.bmin);
                    dtVcopy(header.bmax, layer.bmax);
                    header.width = static_cast<unsigned char>(layer.width);
                    header.height = static_cast<unsigned char>(layer.height);
                    header.minx = static_cast<unsigned char>(layer.minx);
                    header.maxx = static_cast<unsigned char>(layer.maxx);
                    header.miny = static_cast<unsigned char>(layer.miny);
                    header.maxy = static_cast<unsigned char>(layer.maxy);
                    header.hmin = static_cast<unsigned short>(layer.hmin);
                    header.hmax = static_cast<unsigned short>(layer.hmax);
                    unsigned char* data = nullptr;
                    int size = 0;
                    if (dtStatusFailed(dtBuildTileCacheLayer(&m.compressor, &header, layer.heights, layer.areas,
                                                             layer.cons, &data, &size)))
                        continue;
                    // On success the cache owns data and frees it; on failure it is still ours to
                    // free.
                    if (dtStatusFailed(m.tileCache->addTile(data, size, DT_COMPRESSEDTILE_FREE_DATA, nullptr)))
                        dtFree(data);
                }
            }
            rcFreeHeightfieldLayerSet(lset);
            rcFreeCompactHeightfield(chf);
            rcFreeHeightField(solid);
        }
    for (int ty = 0; ty < th; ++ty)
        for (int tx = 0; tx < tw; ++tx) m.tileCache->buildNavMeshTilesAt(tx, ty, m.mesh.get());

    if (polygonCount() == 0) {
        Log::Warning("[NavMesh] nothing walkable in " + std::to_string(ntris) + " triangles");
        Clear();
        return false;
    }
    m.MakeCrowd();
    for (Obstacle& o : m.obstacles)
        if (o.used) m.AddObstacleToCache(o);
    // The obstacles are carved before agents are placed, so no agent is put on ground that is
    // about to vanish.
    m.UpdateCache();
    for (Agent& a : m.agents) {
        if (!a.used) continue;
        if (m.PlaceInCrowd(a) && a.hasTarget) m.Request(a, a.target, pathRequests_);
    }
    return true;
}

// ---- queries ----

bool NavWorld::SamplePosition(Vector3 p, float maxDistance, Vector3& out, std::uint32_t areaMask) const {
    // Written this way round to refuse NaN as well as negative distances.
    if (!impl_->query || !(maxDistance >= 0)) return false;
    float pt[3], nearest[3];
    V(p, pt);
    float ext[3] = {maxDistance, maxDistance, maxDistance};
    dtQueryFilter f = MaskFilter(areaMask);
    dtPolyRef ref = 0;
    if (dtStatusFailed(impl_->query->findNearestPoly(pt, ext, &f, &ref, nearest)) || !ref) return false;
    // The search box reaches further in its corners than maxDistance: with 1, a point off by 0.9
    // in x and in z is in the box but 1.27 away.
    if (dtVdist(pt, nearest) > maxDistance) return false;
    out = E(nearest);
    return true;
}

PathStatus NavWorld::FindPath(Vector3 from, Vector3 to, std::vector<Vector3>& corners, std::uint32_t areaMask) const {
    corners.clear();
    Impl& m = *impl_;
    if (!m.query) return PathStatus::Invalid;
    dtQueryFilter f = MaskFilter(areaMask);
    float a[3], b[3], sa[3], sb[3];
    V(from, a);
    V(to, b);
    dtPolyRef startRef = 0, endRef = 0;
    m.query->findNearestPoly(a, kTargetExtents, &f, &startRef, sa);
    m.query->findNearestPoly(b, kTargetExtents, &f, &endRef, sb);
    if (!startRef || !endRef) return PathStatus::Invalid;
    int npolys = 0;
    dtStatus st = m.query->findPath(startRef, endRef, sa, sb, &f, m.polys.data(), &npolys, kMaxPathPolys);
    if (dtStatusFailed(st) || npolys == 0) return PathStatus::Invalid;
    // When the goal cannot be reached, or the path outgrows kMaxPathPolys, the last polygon is not
    // the goal's. The path then ends at the point of that polygon nearest to the goal.
    bool partial = m.polys[npolys - 1] != endRef || dtStatusDetail(st, DT_PARTIAL_RESULT);
    float end[3];
    dtVcopy(end, sb);
    if (partial) m.query->closestPointOnPoly(m.polys[npolys - 1], sb, end, nullptr);
    int ncorners = 0;
    m.query->findStraightPath(sa, end, m.polys.data(), npolys, m.straight.data(), m.straightFlags.data(), nullptr,
                              &ncorners, kMaxCorners, 0);
    corners.reserve(ncorners);
    for (int i = 0; i < ncorners; ++i) corners.push_back(E(&m.straight[i * 3]));
    return partial ? PathStatus::Partial : PathStatus::Complete;
}

bool NavWorld::Raycast(Vector3 from, Vector3 to, Vector3& hit, std::uint32_t areaMask) const {
    Impl& m = *impl_;
    // No mesh, or no ground near the start, counts as blocked on the spot.
    hit = from;
    if (!m.query) return true;
    dtQueryFilter f = MaskFilter(areaMask);
    float a[3], b[3], sa[3];
    V(from, a);
    V(to, b);
    dtPolyRef startRef = 0;
    m.query->findNearestPoly(a, kPlaceExtents, &f, &startRef, sa);
    if (!startRef) return true;
    float t = 0, normal[3];
    int n = 0;
    m.query->raycast(startRef, sa, b, &f, &t, normal, m.polys.data(), &n, kMaxPathPolys);
    // Detour reports a fraction of the way, or a huge value when no wall was met: 0.25 on a way of
    // 8 units hits after 2.
    if (t > 1) {
        hit = to;
        return false;
    }
    hit = E(sa) + (to - E(sa)) * t;
    return true;
}

// ---- obstacles ----

ObstacleId NavWorld::AddCylinder(Vector3 bottomCenter, float radius, float height) {
    Obstacle o;
    o.used = true;
    o.pos = bottomCenter;
    o.radius = std::max(0.0f, radius);
    o.height = std::max(0.0f, height);
    auto& list = impl_->obstacles;
    auto it = std::find_if(list.begin(), list.end(), [](const Obstacle& x) { return !x.used; });
    // Taken before push_back, which makes the iterator invalid. Freed entries are used again
    // first.
    ObstacleId id = static_cast<ObstacleId>(it - list.begin());
    if (it == list.end()) list.push_back(o); else *it = o;
    impl_->AddObstacleToCache(list[id]);
    return id;
}

ObstacleId NavWorld::AddBox(Vector3 center, Vector3 halfExtents, float yawDegrees) {
    Obstacle o;
    o.used = true;
    o.box = true;
    o.pos = center;
    o.halfExtents = {std::fabs(halfExtents.x), std::fabs(halfExtents.y), std::fabs(halfExtents.z)};
    o.yaw = yawDegrees;
    auto& list = impl_->obstacles;
    auto it = std::find_if(list.begin(), list.end(), [](const Obstacle& x) { return !x.used; });
    ObstacleId id = static_cast<ObstacleId>(it - list.begin());
    if (it == list.end()) list.push_back(o); else *it = o;
    impl_->AddObstacleToCache(list[id]);
    return id;
}

void NavWorld::RemoveObstacle(ObstacleId id) {
    auto& list = impl_->obstacles;
    if (id < 0 || id >= static_cast<int>(list.size()) || !list[id].used) return;
    if (list[id].ref && impl_->tileCache) {
        // Removal goes through the same queue as adding; when it is full, the queue is worked off
        // and the request made once more.
        if (dtStatusFailed(impl_->tileCache->removeObstacle(list[id].ref))) {
            impl_->UpdateCache();
            impl_->tileCache->removeObstacle(list[id].ref);
        }
    }
    // Frees the entry but keeps its place, because the other ids are indices.
    list[id] = Obstacle{};
}

int NavWorld::obstacleCount() const {
    return static_cast<int>(std::count_if(impl_->obstacles.begin(), impl_->obstacles.end(),
                                          [](const Obstacle& o) { return o.used; }));
}

void NavWorld::UpdateObstacles() { impl_->UpdateCache(); }

// ---- agents ----

AgentId NavWorld::CreateAgent(Vector3 pos, const AgentParams& params) {
    Impl& m = *impl_;
    auto it = std::find_if(m.agents.begin(), m.agents.end(), [](const Agent& a) { return !a.used; });
    AgentId id = static_cast<AgentId>(it - m.agents.begin());
    if (it == m.agents.end()) m.agents.emplace_back();
    Agent& a = m.agents[id];
    a = Agent{};
    a.used = true;
    a.pos = pos;
    a.params = params;
    if (m.crowd) {
        // Counts the new agent too, which is marked as used above. The 65th agent in a crowd of 64
        // leads to 128 * 2 = 256 places, so growth stays rare; GrowCrowd then places the new agent
        // with the others.
        int live = agentCount();
        float r = std::max(params.radius, m.crowdRadius);
        if (live > m.crowdCapacity || r > m.crowdRadius)
            m.GrowCrowd(std::max(m.crowdCapacity, static_cast<int>(NextPow2(static_cast<unsigned>(live))) * 2), r, pathRequests_);
        else
            m.PlaceInCrowd(a);
    }
    return id;
}

void NavWorld::DestroyAgent(AgentId id) {
    Impl& m = *impl_;
    if (id < 0 || id >= static_cast<int>(m.agents.size()) || !m.agents[id].used) return;
    if (m.agents[id].idx >= 0 && m.crowd) m.crowd->removeAgent(m.agents[id].idx);
    m.agents[id] = Agent{};
}

bool NavWorld::IsPlaced(AgentId id) const { return impl_->A(id) != nullptr; }

bool NavWorld::Place(AgentId id, Vector3 pos) {
    Impl& m = *impl_;
    if (id < 0 || id >= static_cast<int>(m.agents.size()) || !m.agents[id].used) return false;
    Agent& a = m.agents[id];
    if (a.idx >= 0 && m.crowd) m.crowd->removeAgent(a.idx);
    a.idx = -1;
    // The target is dropped along with the old corridor, so the caller has to request it again.
    a.hasTarget = false;
    a.pos = pos;
    return m.PlaceInCrowd(a);
}

bool NavWorld::CanPlace(Vector3 pos) const {
    if (!impl_->query) return false;
    float p[3], nearest[3];
    V(pos, p);
    dtPolyRef ref = 0;
    dtQueryFilter filter;
    // Uses the same reach as PlaceInCrowd, so a yes here means that a polygon would be found
    // there.
    return dtStatusSucceed(impl_->query->findNearestPoly(p, kPlaceExtents, &filter, &ref, nearest)) && ref;
}

void NavWorld::SetParams(AgentId id, const AgentParams& params) {
    Impl& m = *impl_;
    if (id < 0 || id >= static_cast<int>(m.agents.size()) || !m.agents[id].used) return;
    Agent& a = m.agents[id];
    bool wider = params.radius > m.crowdRadius;
    // Stored before the crowd is rebuilt, since GrowCrowd adds the agent again from this record.
    a.params = params;
    if (!m.crowd) return;
    if (wider) {
        m.GrowCrowd(m.crowdCapacity, params.radius, pathRequests_);
        return;
    }
    if (a.idx >= 0) {
        dtCrowdAgentParams ap = m.CrowdParams(params);
        m.crowd->updateAgentParameters(a.idx, &ap);
    }
}

bool NavWorld::RequestTarget(AgentId id, Vector3 target) {
    Impl& m = *impl_;
    if (!m.A(id)) return false;
    Agent& a = m.agents[id];
    if (!m.Request(a, target, pathRequests_)) return false;
    a.hasTarget = true;
    // The asked point is kept, not the snapped one, so that a new mesh can be searched closer to
    // it.
    a.target = target;
    return true;
}

// Slides the end of the current corridor to a new target without a search. A wall or gap on the
// way stops the slide short, and a result more than 0.05 off in plan or more than an agent's
// height off vertically gives false, after which SetDestination has to plan afresh.
bool NavWorld::AdjustTarget(AgentId id, Vector3 target) {
    Impl& m = *impl_;
    dtCrowdAgent* ag = m.A(id);
    if (!ag || ag->targetState != DT_CROWDAGENT_TARGET_VALID || ag->corridor.getPathCount() == 0) return false;
    float t[3];
    V(target, t);
    if (!ag->corridor.moveTargetPosition(t, m.query.get(), m.crowd->getFilter(0))) return false;
    const float* reached = ag->corridor.getTarget();
    if (dtVdist2D(reached, t) > 0.05f || std::fabs(reached[1] - t[1]) > settings_.agentHeight) return false;
    // Keeps the crowd's own idea of the target in step with the corridor, or it could later plan
    // back to the old one.
    dtVcopy(ag->targetPos, reached);
    ag->targetRef = ag->corridor.getLastPoly();
    m.agents[id].target = target;
    return true;
}

void NavWorld::ResetTarget(AgentId id) {
    Impl& m = *impl_;
    if (id < 0 || id >= static_cast<int>(m.agents.size())) return;
    // Cleared even off the mesh, so the next Build does not bring the old path back.
    m.agents[id].hasTarget = false;
    if (m.A(id)) m.crowd->resetMoveTarget(m.agents[id].idx);
}

TargetState NavWorld::targetState(AgentId id) const {
    const dtCrowdAgent* ag = impl_->A(id);
    if (!ag) return TargetState::None;
    switch (ag->targetState) {
        case DT_CROWDAGENT_TARGET_NONE:
        case DT_CROWDAGENT_TARGET_VELOCITY: return TargetState::None;
        case DT_CROWDAGENT_TARGET_VALID: return TargetState::Valid;
        case DT_CROWDAGENT_TARGET_FAILED: return TargetState::Failed;
        default: return TargetState::Pending;
    }
}

bool NavWorld::pathPartial(AgentId id) const {
    const dtCrowdAgent* ag = impl_->A(id);
    return ag && ag->partial;
}

Vector3 NavWorld::TargetPosition(AgentId id) const {
    const dtCrowdAgent* ag = impl_->A(id);
    if (ag && ag->targetState == DT_CROWDAGENT_TARGET_VALID) return E(ag->corridor.getTarget());
    if (ag) return E(ag->targetPos);
    return Vector3::zero();
}

void NavWorld::Move(AgentId id, Vector3 delta) {
    Impl& m = *impl_;
    dtCrowdAgent* ag = m.A(id);
    if (!ag) return;
    // The wanted height is ignored; the corridor stops the step at walls and keeps the position on
    // its polygons.
    float t[3] = {ag->npos[0] + delta.x, ag->npos[1], ag->npos[2] + delta.z};
    ag->corridor.movePosition(t, m.query.get(), m.crowd->getFilter(0));
    dtVcopy(ag->npos, ag->corridor.getPos());
    m.agents[id].pos = E(ag->npos);
}

void NavWorld::StopVelocity(AgentId id) {
    dtCrowdAgent* ag = impl_->A(id);
    if (!ag) return;
    // All three are cleared, or the crowd would let the agent coast until its acceleration had
    // braked it.
    dtVset(ag->vel, 0, 0, 0);
    dtVset(ag->nvel, 0, 0, 0);
    dtVset(ag->dvel, 0, 0, 0);
}

Vector3 NavWorld::Position(AgentId id) const {
    const Impl& m = *impl_;
    if (const dtCrowdAgent* ag = m.A(id)) return E(ag->npos);
    if (id >= 0 && id < static_cast<int>(m.agents.size())) return m.agents[id].pos;
    return Vector3::zero();
}

Vector3 NavWorld::Velocity(AgentId id) const {
    const dtCrowdAgent* ag = impl_->A(id);
    return ag ? E(ag->vel) : Vector3::zero();
}

Vector3 NavWorld::DesiredVelocity(AgentId id) const {
    const dtCrowdAgent* ag = impl_->A(id);
    return ag ? E(ag->dvel) : Vector3::zero();
}

float NavWorld::RemainingDistanceAtLeast(AgentId id, bool& exact) const {
    exact = false;
    const dtCrowdAgent* ag = impl_->A(id);
    if (!ag || ag->targetState != DT_CROWDAGENT_TARGET_VALID || ag->corridor.getPathCount() == 0)
        return std::numeric_limits<float>::infinity();
    // The corners the crowd steers by: the whole path when the last is its end.
    if (ag->ncorners == 0) {
        exact = true;
        return dtVdist(ag->npos, ag->corridor.getTarget());
    }
    float d = dtVdist(ag->npos, &ag->cornerVerts[0]);
    for (int i = 1; i < ag->ncorners; ++i) d += dtVdist(&ag->cornerVerts[(i - 1) * 3], &ag->cornerVerts[i * 3]);
    // The crowd looks ahead over a few corners only. Legs of 3 and 4 give 7, which is the full
    // distance only if the last corner is the end of the path, and otherwise a lower bound.
    exact = (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END) != 0;
    return d;
}

float NavWorld::RemainingDistance(AgentId id) const {
    bool exact = false;
    float d = RemainingDistanceAtLeast(id, exact);
    if (exact || !std::isfinite(d)) return d;
    const Impl& m = *impl_;
    const dtCrowdAgent* ag = m.A(id);
    int n = 0;
    m.query->findStraightPath(ag->npos, ag->corridor.getTarget(), ag->corridor.getPath(), ag->corridor.getPathCount(),
                              m.straight.data(), m.straightFlags.data(), nullptr, &n, kMaxCorners, 0);
    float total = 0;
    const float* prev = ag->npos;
    for (int i = 0; i < n; ++i) {
        total += dtVdist(prev, &m.straight[i * 3]);
        prev = &m.straight[i * 3];
    }
    return total;
}

void NavWorld::PathCorners(AgentId id, std::vector<Vector3>& out) const {
    out.clear();
    const Impl& m = *impl_;
    const dtCrowdAgent* ag = m.A(id);
    if (!ag || ag->corridor.getPathCount() == 0 || ag->targetState != DT_CROWDAGENT_TARGET_VALID) return;
    int n = 0;
    m.query->findStraightPath(ag->npos, ag->corridor.getTarget(), ag->corridor.getPath(), ag->corridor.getPathCount(),
                              m.straight.data(), m.straightFlags.data(), nullptr, &n, kMaxCorners, 0);
    for (int i = 0; i < n; ++i) out.push_back(E(&m.straight[i * 3]));
}

void NavWorld::UpdateAgents(float dt) {
    Impl& m = *impl_;
    // Refuses zero, negative and NaN steps, so a paused game leaves the crowd alone.
    if (!m.crowd || !(dt > 0)) return;
    m.crowd->update(dt, nullptr);
    // The records follow the crowd, so positions survive when it is thrown away.
    for (Agent& a : m.agents)
        if (a.used && a.idx >= 0)
            if (const dtCrowdAgent* ag = m.crowd->getAgent(a.idx)) a.pos = E(ag->npos);
}

int NavWorld::agentCount() const {
    return static_cast<int>(
        std::count_if(impl_->agents.begin(), impl_->agents.end(), [](const Agent& a) { return a.used; }));
}

}  // namespace engine::nav
