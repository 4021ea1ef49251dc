#pragma once
// Navigation on plain data: a tiled navigation mesh built with Recast from
// world-space triangles, kept in a DetourTileCache so that obstacles carve
// it at run time, path and surface queries with Detour, and agents moved by
// DetourCrowd. It knows nothing of objects; the engine side (nav_mesh.h)
// feeds it from colliders and components.
//
// Agents and obstacles are records that outlive a rebuild: after Build every
// agent is placed again where it stood and every obstacle carves again.

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/math/geometry.h"
#include "engine/math/matrix.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtCrowd;
class dtTileCache;

namespace engine::nav {

struct BuildSettings {
    float agentRadius = 0.3f;   // walls are kept this far from the walkable area
    float agentHeight = 1.8f;
    float agentMaxClimb = 0.4f; // steps up to this height are walkable
    float agentMaxSlope = 45;   // degrees
    float cellSize = 0;         // voxel size; 0: a third of the radius
    float cellHeight = 0;       // 0: half the cell size
    int tileSize = 48;          // cells per tile side
    int maxObstacles = 512;
};

// World-space triangles; front faces (see TriangleMeshData) that are flat
// enough become walkable.
struct Geometry {
    std::vector<float> vertices;  // x, y, z
    std::vector<int> triangles;   // three vertex indices each

    void AddTriangle(Vector3 a, Vector3 b, Vector3 c);
    void AddMesh(const std::vector<Vector3>& vertices, const std::vector<int>& indices, const Matrix4x4& toWorld);
    void AddBox(Vector3 center, Vector3 halfExtents, Quaternion rotation);
    bool empty() const { return triangles.empty(); }
    int triangleCount() const { return static_cast<int>(triangles.size() / 3); }
};

enum class PathStatus { Complete = 0, Partial = 1, Invalid = 2 };

struct AgentParams {
    float radius = 0.5f;
    float height = 2.0f;
    float maxSpeed = 3.5f;
    float maxAcceleration = 8.0f;
    int avoidanceQuality = 3;  // 0 (none) .. 4 (high)
};

enum class TargetState { None, Pending, Valid, Failed };

using AgentId = int;
using ObstacleId = int;

class NavWorld {
public:
    NavWorld();
    ~NavWorld();
    NavWorld(const NavWorld&) = delete;
    NavWorld& operator=(const NavWorld&) = delete;

    // Builds the mesh from scratch; empty geometry leaves no mesh. Agents and
    // obstacles are placed again. False (logged) when nothing walkable came out.
    bool Build(const Geometry& geometry, const BuildSettings& settings);
    void Clear();
    bool hasMesh() const;
    int polygonCount() const;
    const BuildSettings& settings() const { return settings_; }

    // ---- queries; areaMask has bit n for area n (walkable ground is area 0) ----
    bool SamplePosition(Vector3 p, float maxDistance, Vector3& out, std::uint32_t areaMask = 0xffffffffu) const;
    PathStatus FindPath(Vector3 from, Vector3 to, std::vector<Vector3>& corners,
                        std::uint32_t areaMask = 0xffffffffu) const;
    // True when the straight line on the mesh is blocked; hit is where it stops.
    bool Raycast(Vector3 from, Vector3 to, Vector3& hit, std::uint32_t areaMask = 0xffffffffu) const;

    // ---- obstacles (carve the mesh) ----
    ObstacleId AddCylinder(Vector3 bottomCenter, float radius, float height);
    ObstacleId AddBox(Vector3 center, Vector3 halfExtents, float yawDegrees);
    void RemoveObstacle(ObstacleId id);
    int obstacleCount() const;
    // Carves or restores the tiles that obstacles changed since the last call.
    void UpdateObstacles();

    // ---- agents ----
    // The agent lands on the nearest walkable point within reach of pos, or
    // waits off the mesh (IsPlaced false) until placed.
    AgentId CreateAgent(Vector3 pos, const AgentParams& params);
    void DestroyAgent(AgentId id);
    bool IsPlaced(AgentId id) const;
    // Puts the agent down at the nearest walkable point to pos; its target is
    // dropped. False (and off the mesh) when there is none within reach.
    bool Place(AgentId id, Vector3 pos);
    // Whether Place would find walkable ground near pos.
    bool CanPlace(Vector3 pos) const;
    void SetParams(AgentId id, const AgentParams& params);
    // A new path to target: the one path search that counts as a replan.
    bool RequestTarget(AgentId id, Vector3 target);
    // Moves the end of the current path along the surface to target; false
    // when the path is not ready or target is not reached that way.
    bool AdjustTarget(AgentId id, Vector3 target);
    void ResetTarget(AgentId id);
    TargetState targetState(AgentId id) const;
    bool pathPartial(AgentId id) const;
    Vector3 TargetPosition(AgentId id) const;
    // Moves along the surface by delta (its height is ignored); never leaves the mesh.
    void Move(AgentId id, Vector3 delta);
    void StopVelocity(AgentId id);
    Vector3 Position(AgentId id) const;
    Vector3 Velocity(AgentId id) const;
    Vector3 DesiredVelocity(AgentId id) const;
    // Along the path to its end; infinite without a path.
    float RemainingDistance(AgentId id) const;
    // Along the next few corners only (cheap); exact tells whether they reach the end.
    float RemainingDistanceAtLeast(AgentId id, bool& exact) const;
    // The path's corners from the agent to the end of its path.
    void PathCorners(AgentId id, std::vector<Vector3>& out) const;
    void UpdateAgents(float dt);
    int agentCount() const;
    long long pathRequests() const { return pathRequests_; }

    dtNavMesh* navMesh() const;
    dtNavMeshQuery* query() const;
    dtCrowd* crowd() const;
    dtTileCache* tileCache() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
    BuildSettings settings_;
    long long pathRequests_ = 0;
};

}  // namespace engine::nav
