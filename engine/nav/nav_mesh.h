#pragma once
// The navigation mesh of the loaded scenes and its queries.
//
// The mesh is built from the solid colliders on static objects (GameObject
// "static": true) and from every terrain collider of every loaded scene:
// boxes, spheres, capsules, mesh colliders' triangles and terrain heights.
// With autoBuild it is built again on its own whenever those colliders
// change (they appear, go, move or change shape), one frame after the
// change settled, and only while an agent or obstacle needs it or a query
// asks; Build() does it at once.

#include <vector>

#include "engine/math/vector.h"
#include "engine/nav/nav_world.h"

namespace engine {

enum class NavMeshPathStatus { PathComplete = 0, PathPartial = 1, PathInvalid = 2 };

class NavMeshPath {
public:
    std::vector<Vector3> corners;
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
    void ClearCorners() {
        corners.clear();
        status = NavMeshPathStatus::PathInvalid;
    }
};

struct NavMeshHit {
    Vector3 position;
    float distance = 0;
    bool hit = false;
};

class NavMesh {
public:
    static constexpr int AllAreas = -1;

    static inline bool autoBuild = true;
    static const nav::BuildSettings& buildSettings();
    // Takes effect at the next build (an automatic one follows).
    static void SetBuildSettings(const nav::BuildSettings& settings);

    // Builds now from the loaded scenes; false when nothing walkable came out.
    static bool Build();
    static bool hasMesh();
    // Number of builds so far (tests and tools).
    static long long buildCount();

    // The nearest point on the mesh within maxDistance.
    static bool SamplePosition(Vector3 sourcePosition, NavMeshHit& hit, float maxDistance, int areaMask = AllAreas);
    // A path of corners; false when no path at all could be found.
    static bool CalculatePath(Vector3 source, Vector3 target, int areaMask, NavMeshPath& path);
    // True when the line on the mesh is blocked before target.
    static bool Raycast(Vector3 source, Vector3 target, NavMeshHit& hit, int areaMask = AllAreas);

    static nav::NavWorld& world();
};

}  // namespace engine
