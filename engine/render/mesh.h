#pragma once
// Meshes: vertex positions, normals, uv, colours and triangle lists (one per
// sub-mesh, one material each). Triangles wind clockwise seen from the
// front. Primitives, simple generated shapes and OBJ files make them.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/resources.h"
#include "engine/math/color.h"
#include "engine/math/geometry.h"
#include "engine/physics/shape_data.h"
#include "engine/render/gl.h"

namespace engine {

// Numbers as the engine's primitive type enumeration has them.
enum class PrimitiveType { Sphere = 0, Capsule = 1, Cylinder = 2, Cube = 3, Plane = 4, Quad = 5 };

class Mesh : public Asset {
public:
    Mesh() = default;
    ~Mesh() override;
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh&) = delete;

    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;   // empty or one per vertex
    std::vector<Vector2> uv;        // empty or one per vertex
    std::vector<Color> colors;      // empty or one per vertex (white when empty)

    int subMeshCount() const { return static_cast<int>(submeshes_.size()); }
    void SetSubMeshCount(int count);
    // Indices into vertices, three per triangle; out-of-range indices are refused.
    bool SetTriangles(const std::vector<int>& triangles, int submesh = 0);
    const std::vector<int>& GetTriangles(int submesh = 0) const;
    // Every sub-mesh's triangles, in order.
    std::vector<int> triangles() const;
    int vertexCount() const { return static_cast<int>(vertices.size()); }

    void RecalculateNormals();
    void RecalculateBounds();
    const Bounds& bounds() const { return bounds_; }
    void Clear();
    // Call after changing the vertex lists so that the GPU copy (and the
    // collision triangles) are refreshed.
    void MarkDirty() { Touch(); }
    // The triangles of every sub-mesh for mesh colliders. Shared until the
    // mesh changes; a change makes a new one, which colliders that take their
    // triangles from this mesh pick up at their next sync.
    std::shared_ptr<const TriangleMeshData> collisionData() const;

    // Binds the vertex array (uploading first when changed); false when empty.
    bool Bind();
    // Draws one sub-mesh (the bound array).
    void DrawSubmesh(int submesh);
    // Memory the GPU copy takes (bytes), for budgets.
    std::size_t gpuBytes() const { return gpuBytes_; }

    static std::shared_ptr<Mesh> CreatePrimitive(PrimitiveType type);
    // A shared instance per primitive type (do not modify).
    static std::shared_ptr<Mesh> BuiltinPrimitive(PrimitiveType type);
    static std::shared_ptr<Mesh> Box(Vector3 size);
    static std::shared_ptr<Mesh> Plane(float width, float length, int segments);  // faces +Y
    static std::shared_ptr<Mesh> Quad(float width, float height);                 // faces -Z (towards a default camera)
    static std::shared_ptr<Mesh> Sphere(float radius, int longitude, int latitude);
    static std::shared_ptr<Mesh> Capsule(float radius, float height, int segments);
    static std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments);
    // A cone opening along +Z from the origin (beams, light gizmos).
    static std::shared_ptr<Mesh> Cone(float length, float radius, int segments, bool capped);

    // OBJ text (v, vt, vn, f, usemtl); right-handed OBJ space is mirrored on X
    // into the engine's left-handed space. Throws nothing: a bad file gives
    // none and a message.
    static std::shared_ptr<Mesh> ParseOBJ(const std::string& text, std::string& error);
    static std::shared_ptr<Mesh> LoadOBJ(const std::string& file, std::string& error);

private:
    struct Sub {
        std::vector<int> indices;
        std::size_t offset = 0;  // in the index buffer
    };
    std::vector<Sub> submeshes_{Sub{}};
    Bounds bounds_;
    void Touch() {
        dirty_ = true;
        ++changes_;
    }
    bool dirty_ = true;
    unsigned long long changes_ = 0;
    mutable std::shared_ptr<const TriangleMeshData> collision_;
    mutable unsigned long long collisionChanges_ = 0;
    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
    unsigned gen_ = 0;
    std::size_t gpuBytes_ = 0;
};

}  // namespace engine
