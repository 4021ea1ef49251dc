// Meshes: primitives and OBJ files.

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/render/mesh.h"

using namespace engine;

namespace {

// Every triangle winds clockwise seen from where its normals point.
void ExpectOutwardWinding(const Mesh& m) {
    std::vector<int> t = m.triangles();
    ASSERT_FALSE(t.empty());
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
        Vector3 a = m.vertices[t[i]], b = m.vertices[t[i + 1]], c = m.vertices[t[i + 2]];
        // With vertices in clockwise order this cross product points towards the viewer. Only its
        // sign against the normals matters, so nothing is normalised, and a triangle without area
        // gives 0 and passes.
        Vector3 n = Vector3::Cross(b - a, c - a);
        // The three corner normals are summed because they differ on curved shapes.
        Vector3 vn = m.normals[t[i]] + m.normals[t[i + 1]] + m.normals[t[i + 2]];
        ASSERT_GE(Vector3::Dot(n, vn), 0) << m.name << " triangle " << i / 3;
    }
}

TEST(MeshTest, PrimitivesHaveUnitSizesAndOutwardFaces) {
    struct Case {
        PrimitiveType type;
        Vector3 size;
    } cases[] = {{PrimitiveType::Cube, {1, 1, 1}},     {PrimitiveType::Sphere, {1, 1, 1}},
                 {PrimitiveType::Capsule, {1, 2, 1}},  {PrimitiveType::Cylinder, {1, 2, 1}},
                 {PrimitiveType::Plane, {10, 0, 10}},  {PrimitiveType::Quad, {1, 1, 0}}};
    for (const auto& c : cases) {
        auto m = Mesh::CreatePrimitive(c.type);
        EXPECT_LT(Vector3::Distance(m->bounds().size(), c.size), 1e-3f) << m->name;
        EXPECT_EQ(m->normals.size(), m->vertices.size());
        EXPECT_EQ(m->uv.size(), m->vertices.size());
        ExpectOutwardWinding(*m);
    }
    // The plane faces up, the quad faces a default camera (-Z).
    EXPECT_EQ(Mesh::CreatePrimitive(PrimitiveType::Plane)->normals[0], Vector3::up());
    EXPECT_EQ(Mesh::CreatePrimitive(PrimitiveType::Quad)->normals[0], Vector3::back());
    ExpectOutwardWinding(*Mesh::Cone(2, 0.5f, 12, true));
}

TEST(MeshTest, ObjFileWithMaterialsBecomesSubmeshes) {
    // The second face uses negative indices, which count back from the last entry read: with four
    // vertices, -4, -2 and -1 are the first, third and fourth.
    const char* obj = R"(# a quad and a triangle
o thing
v 0 0 0
v 1 0 0
v 1 1 0
v 0 1 0
vt 0 0
vt 1 0
vt 1 1
vt 0 1
vn 0 0 1
usemtl wall
f 1/1/1 2/2/1 3/3/1 4/4/1
usemtl trim
f -4/-4/-1 -2/-2/-1 -1/-1/-1
)";
    std::string err;
    auto m = Mesh::ParseOBJ(obj, err);
    ASSERT_NE(m, nullptr) << err;
    EXPECT_EQ(m->subMeshCount(), 2);
    EXPECT_EQ(m->GetTriangles(0).size(), 6u);  // the quad as a fan of two
    EXPECT_EQ(m->GetTriangles(1).size(), 3u);
    // Right-handed OBJ mirrored on X; the front stays the front.
    EXPECT_EQ(m->vertices[1], Vector3(-1, 0, 0));
    EXPECT_EQ(m->normals[0], Vector3(0, 0, 1));
    // Mirroring alone would turn the faces round: corners (0,0,0), (-1,0,0), (-1,1,0) give a cross
    // product of (0,0,-1) against the normal (0,0,1). The parser therefore has to reverse the
    // corner order too.
    ExpectOutwardWinding(*m);
}

TEST(MeshTest, BrokenObjFilesAreReportedWithTheirLine) {
    struct Case {
        const char* text;
        const char* part;
    } cases[] = {
        {"v 0 0 0\nv 1 0 0\nf 1 2 3\n", "line 3"},
        {"v 0 0\n", "line 1"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2\n", "fewer than three"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1/x 2 3\n", "bad face"},
        {"# nothing\n", "no faces"},
        {"v nan 0 0\n", "bad v"},
    };
    for (const auto& c : cases) {
        std::string err;
        EXPECT_EQ(Mesh::ParseOBJ(c.text, err), nullptr) << c.text;
        // Only a fragment of the message is compared, so the rest of the wording may change.
        EXPECT_NE(err.find(c.part), std::string::npos) << err;
    }
    std::string err;
    EXPECT_EQ(Mesh::LoadOBJ("/no/such.obj", err), nullptr);
    EXPECT_NE(err.find("/no/such.obj"), std::string::npos);
}

TEST(MeshTest, TrianglesOutOfRangeAreRefused) {
    LogCapture log;
    Mesh m;
    m.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    EXPECT_TRUE(m.SetTriangles({0, 2, 1}));
    // Three vertices allow indices 0 to 2, so 3 is refused. The next list is refused because its
    // length is not a multiple of three.
    EXPECT_FALSE(m.SetTriangles({0, 2, 3}));
    EXPECT_FALSE(m.SetTriangles({0, 2}));
    // A refused call leaves the last accepted list in place.
    EXPECT_EQ(m.GetTriangles(0), (std::vector<int>{0, 2, 1}));
    m.RecalculateNormals();
    // For 0, 2, 1 the edges are (0,1,0) and (1,0,0), whose cross product is (0,0,-1).
    EXPECT_EQ(m.normals[0], Vector3(0, 0, -1));  // clockwise seen from -Z
    // A copy is independent.
    Mesh copy(m);
    copy.vertices[0] = {5, 5, 5};
    EXPECT_EQ(m.vertices[0], Vector3(0, 0, 0));
}

}  // namespace
