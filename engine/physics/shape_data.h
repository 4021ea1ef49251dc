#pragma once
// Geometry that colliders share with the meshes and terrains they stand for.
// Colliders hold it by shared_ptr, so one mesh or terrain feeds many of them
// without copies.

#include <memory>
#include <vector>

#include "engine/math/vector.h"

namespace engine {

// Triangles in the owner's local space: three indices per triangle. Front
// faces are those whose (v1 - v0) x (v2 - v0) points at the viewer (clockwise
// seen from the front in our left-handed space).
struct TriangleMeshData {
    std::vector<Vector3> vertices;
    std::vector<int> indices;
};

// Terrain heights: resolution x resolution samples, row-major, rows along +Z
// and columns along +X, each a fraction 0..1 of size.y; size.x and size.z
// span the grid from the terrain's corner (its transform position). The
// terrain owns this and bumps version whenever heights, resolution or size
// change, so colliders pick the change up at their next sync.
struct HeightFieldData {
    int resolution = 0;
    std::vector<float> heights;
    Vector3 size{1, 1, 1};
    unsigned long long version = 0;
};

}  // namespace engine
