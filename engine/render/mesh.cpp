/*
 * Keeps mesh data on the CPU, uploads it to OpenGL on demand, builds the standard shapes and reads
 * OBJ text. Vertices must be filled in before SetTriangles, which checks indices against them; the
 * generators and the OBJ reader follow that order and finish with the bounds. Bind uploads what
 * has changed and selects the vertex array, after which DrawSubmesh can draw one range of the
 * shared index buffer. Front faces wind clockwise as seen by the viewer, and the normal of a front
 * face is Cross(b - a, c - a). GPU names are tied to a context generation, and names from an older
 * generation are dropped, not deleted.
 */
#include "engine/render/mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/log.h"

namespace engine {

namespace {

// Floats per vertex in the interleaved buffer. The attribute offsets and the fill loop in Bind
// both depend on this layout and must change with it.
constexpr int kStride = 12;  // position 3, normal 3, uv 2, colour 4

// Turns every triangle so that it winds clockwise seen from the side its
// vertex normals point to (front normal = Cross(b - a, c - a)).
void OrientToNormals(Mesh& m, int submesh) {
    // A working copy, because GetTriangles hands out a const reference to the stored list.
    std::vector<int> t = m.GetTriangles(submesh);
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
        Vector3 a = m.vertices[t[i]], b = m.vertices[t[i + 1]], c = m.vertices[t[i + 2]];
        Vector3 n = Vector3::Cross(b - a, c - a);
        Vector3 vn = m.normals[t[i]] + m.normals[t[i + 1]] + m.normals[t[i + 2]];
        if (Vector3::Dot(n, vn) < 0) std::swap(t[i + 1], t[i + 2]);
    }
    m.SetTriangles(t, submesh);
}

// A face seen from outside: centre, normal, viewer's up; half sizes along right and up.
void AddFace(Mesh& m, std::vector<int>& tris, Vector3 c, Vector3 n, Vector3 up, float hr, float hu) {
    // Right as seen by someone looking along -n. For n = (0,0,-1) and up = (0,1,0) this gives
    // (1,0,0). n and up must not be parallel, or the cross product is zero and the face has no
    // width.
    Vector3 r = Vector3::Cross(up, -n).normalized();
    int base = m.vertexCount();
    Vector3 corners[4] = {c - r * hr - up * hu, c + r * hr - up * hu, c - r * hr + up * hu, c + r * hr + up * hu};
    Vector2 uvs[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
        m.vertices.push_back(corners[i]);
        m.normals.push_back(n);
        m.uv.push_back(uvs[i]);
    }
    // Corners are lower left, lower right, upper left, upper right. Both triangles go clockwise
    // from the outside, so no OrientToNormals pass is needed.
    int idx[6] = {0, 2, 1, 2, 3, 1};
    for (int i : idx) tris.push_back(base + i);
}

}  // namespace

Mesh::~Mesh() {
    // The names are deleted just while the context that made them is current in generation. After
    // a context change the same numbers may belong to other objects.
    if (gen_ == gl::Generation() && gl::Ready()) {
        if (vao_) glDeleteVertexArrays(1, &vao_);
        if (vbo_) glDeleteBuffers(1, &vbo_);
        if (ibo_) glDeleteBuffers(1, &ibo_);
    }
}

// Copies the geometry but not the GPU names or the cached collision data. Sharing the names would
// make both destructors delete the same buffers.
Mesh::Mesh(const Mesh& o)
    : Asset(o), vertices(o.vertices), normals(o.normals), uv(o.uv), colors(o.colors), submeshes_(o.submeshes_),
      bounds_(o.bounds_) {}

// At least one submesh remains. Shrinking drops the triangle lists at the end; growing adds empty
// ones.
void Mesh::SetSubMeshCount(int count) {
    submeshes_.resize(static_cast<std::size_t>(std::max(1, count)));
    Touch();
}

// All checks run before anything is stored, so a refused list leaves the mesh as it was. An empty
// list is valid and clears the submesh.
bool Mesh::SetTriangles(const std::vector<int>& tris, int submesh) {
    if (submesh < 0) return false;
    if (tris.size() % 3 != 0) {
        Log::Error("[Mesh] triangle list length is not a multiple of 3");
        return false;
    }
    for (int i : tris)
        if (i < 0 || i >= vertexCount()) {
            Log::Error("[Mesh] triangle index " + std::to_string(i) + " out of range (" +
                       std::to_string(vertexCount()) + " vertices)");
            return false;
        }
    // Skipped submeshes are created empty: writing submesh 2 of a mesh with one gives three.
    if (submesh >= subMeshCount()) SetSubMeshCount(submesh + 1);
    submeshes_[static_cast<std::size_t>(submesh)].indices = tris;
    Touch();
    return true;
}

const std::vector<int>& Mesh::GetTriangles(int submesh) const {
    // The function returns a reference, so an out-of-range request needs an empty list that
    // outlives the call.
    static const std::vector<int> none;
    if (submesh < 0 || submesh >= subMeshCount()) return none;
    return submeshes_[static_cast<std::size_t>(submesh)].indices;
}

std::vector<int> Mesh::triangles() const {
    std::vector<int> all;
    for (auto& s : submeshes_) all.insert(all.end(), s.indices.begin(), s.indices.end());
    return all;
}

// Adds each triangle's normal to its three corners and normalizes the sums. Corners that share a
// vertex are smoothed together; vertices at the same place but with different indices keep
// separate normals.
void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vector3{});
    for (auto& s : submeshes_)
        for (std::size_t i = 0; i + 2 < s.indices.size(); i += 3) {
            int a = s.indices[i], b = s.indices[i + 1], c = s.indices[i + 2];
            // Not normalized here: its length is twice the triangle's area, so large triangles
            // weigh more. A right triangle with legs of 2 adds length 4, one with legs of 1 adds
            // length 1.
            Vector3 n = Vector3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
            normals[a] += n;
            normals[b] += n;
            normals[c] += n;
        }
    for (auto& n : normals) n = n.normalized();
    Touch();
}

// Must be called again after vertices are edited, since the box is stored and not derived on read.
void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds_ = Bounds();
        return;
    }
    // Starting from a real vertex rather than zero keeps the origin out of the box when the mesh
    // lies away from it.
    Vector3 mn = vertices[0], mx = vertices[0];
    for (auto& v : vertices) {
        mn = Vector3::Min(mn, v);
        mx = Vector3::Max(mx, v);
    }
    bounds_.SetMinMax(mn, mx);
}

// Builds a snapshot of all submeshes and reuses it until the change counter moves. A change makes
// a new object instead of editing the old one, so holders of an earlier pointer keep consistent
// data.
std::shared_ptr<const TriangleMeshData> Mesh::collisionData() const {
    if (!collision_ || collisionChanges_ != changes_) {
        auto d = std::make_shared<TriangleMeshData>();
        d->vertices = vertices;
        d->indices = triangles();
        collision_ = std::move(d);
        collisionChanges_ = changes_;
    }
    return collision_;
}

void Mesh::Clear() {
    vertices.clear();
    normals.clear();
    uv.clear();
    colors.clear();
    // One empty submesh is kept, the same minimum that SetSubMeshCount holds.
    submeshes_.assign(1, Sub{});
    bounds_ = Bounds();
    Touch();
}

// Returns false when there is no usable GL context or nothing to draw; no vertex array is bound
// then, so the caller must not go on to DrawSubmesh.
bool Mesh::Bind() {
    if (!gl::Ready() || vertices.empty()) return false;
    if (gen_ != gl::Generation()) {
        // These names came from another context generation. They are forgotten without a delete
        // call, and dirty_ forces a full upload into the new buffers.
        vao_ = vbo_ = ibo_ = 0;
        gen_ = gl::Generation();
        dirty_ = true;
    }
    if (!vao_) {
        glGenVertexArrays(1, &vao_);
        glGenBuffers(1, &vbo_);
        glGenBuffers(1, &ibo_);
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        // Bound while the vertex array is current, which makes the array remember it. Later binds
        // of the vertex array bring the index buffer back with it.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
        // 12 floats make 48 bytes, with the normal at byte 12, uv at 24 and colour at 32.
        // Locations 0 to 3 must match the shaders' attribute locations.
        const GLsizei stride = kStride * sizeof(float);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
    } else {
        glBindVertexArray(vao_);
    }
    if (dirty_) {
        std::size_t n = vertices.size();
        std::vector<float> data(n * kStride);
        // An optional array counts only when it has one entry per vertex. One of another length is
        // ignored as a whole, and the defaults are up, (0, 0) and white.
        bool hasN = normals.size() == n, hasUV = uv.size() == n, hasC = colors.size() == n;
        for (std::size_t i = 0; i < n; ++i) {
            float* d = &data[i * kStride];
            d[0] = vertices[i].x;
            d[1] = vertices[i].y;
            d[2] = vertices[i].z;
            Vector3 nn = hasN ? normals[i] : Vector3::up();
            d[3] = nn.x;
            d[4] = nn.y;
            d[5] = nn.z;
            Vector2 t = hasUV ? uv[i] : Vector2{};
            d[6] = t.x;
            d[7] = t.y;
            Color c = hasC ? colors[i] : Color::white();
            d[8] = c.r;
            d[9] = c.g;
            d[10] = c.b;
            d[11] = c.a;
        }
        std::vector<std::uint32_t> idx;
        for (auto& s : submeshes_) {
            // Counted in indices, not bytes, and valid for this upload. After a first submesh of
            // 36 indices the second starts at 36, which DrawSubmesh turns into byte 144.
            s.offset = idx.size();
            for (int i : s.indices)
                idx.push_back(static_cast<std::uint32_t>(i < static_cast<int>(n) ? i : 0));
        }
        // The GL_ARRAY_BUFFER binding is not part of the vertex array state, so it is set again
        // before the upload. The index buffer needs no such call.
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_DYNAMIC_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(std::uint32_t)),
                     idx.empty() ? nullptr : idx.data(), GL_DYNAMIC_DRAW);
        gpuBytes_ = data.size() * sizeof(float) + idx.size() * sizeof(std::uint32_t);
        dirty_ = false;
    }
    return true;
}

// Call after a successful Bind of this mesh: it draws from the bound vertex array and uses the
// offsets of the last upload. Empty or out-of-range submeshes draw nothing.
void Mesh::DrawSubmesh(int submesh) {
    if (submesh < 0 || submesh >= subMeshCount()) return;
    const Sub& s = submeshes_[static_cast<std::size_t>(submesh)];
    if (s.indices.empty()) return;
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(s.indices.size()), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(s.offset * sizeof(std::uint32_t)));
}

// ---- generated shapes ----

std::shared_ptr<Mesh> Mesh::Box(Vector3 size) {
    auto m = std::make_shared<Mesh>();
    std::vector<int> t;
    Vector3 h = size * 0.5f;
    // The two half sizes follow the face's own right and up. The X faces therefore take h.z
    // across, and the top and bottom, whose up runs along Z, take h.z as height.
    AddFace(*m, t, {0, 0, -h.z}, {0, 0, -1}, {0, 1, 0}, h.x, h.y);
    AddFace(*m, t, {0, 0, h.z}, {0, 0, 1}, {0, 1, 0}, h.x, h.y);
    AddFace(*m, t, {-h.x, 0, 0}, {-1, 0, 0}, {0, 1, 0}, h.z, h.y);
    AddFace(*m, t, {h.x, 0, 0}, {1, 0, 0}, {0, 1, 0}, h.z, h.y);
    AddFace(*m, t, {0, h.y, 0}, {0, 1, 0}, {0, 0, 1}, h.x, h.z);
    AddFace(*m, t, {0, -h.y, 0}, {0, -1, 0}, {0, 0, -1}, h.x, h.z);
    // SetTriangles comes after all six faces, because it rejects indices of vertices not yet
    // added. The result has 24 vertices and 36 indices.
    m->SetTriangles(t);
    m->RecalculateBounds();
    m->name = "Cube";
    return m;
}

// A flat grid centred on the origin, facing +Y. seg cells per side need seg + 1 vertices per side,
// so 10 gives 121 vertices and 200 triangles.
std::shared_ptr<Mesh> Mesh::Plane(float width, float length, int seg) {
    seg = std::clamp(seg, 1, 512);
    auto m = std::make_shared<Mesh>();
    for (int z = 0; z <= seg; ++z)
        for (int x = 0; x <= seg; ++x) {
            float u = static_cast<float>(x) / seg, v = static_cast<float>(z) / seg;
            m->vertices.push_back({(u - 0.5f) * width, 0, (v - 0.5f) * length});
            m->normals.push_back(Vector3::up());
            m->uv.push_back({u, v});
        }
    std::vector<int> t;
    for (int z = 0; z < seg; ++z)
        for (int x = 0; x < seg; ++x) {
            // Rows are seg + 1 vertices long. With seg 10, the cell at x = 2, z = 1 has a = 13, b
            // = 14, c = 24, d = 25.
            int a = z * (seg + 1) + x, b = a + 1, c = a + seg + 1, d = c + 1;
            // Seen from above (+Y, up = +Z): a lower left, b lower right, c upper left.
            t.insert(t.end(), {a, c, b, c, d, b});
        }
    m->SetTriangles(t);
    m->RecalculateBounds();
    m->name = "Plane";
    return m;
}

std::shared_ptr<Mesh> Mesh::Quad(float w, float h) {
    auto m = std::make_shared<Mesh>();
    std::vector<int> t;
    // Faces -Z, so a viewer looking along +Z sees the front with +X to the right.
    AddFace(*m, t, {0, 0, 0}, {0, 0, -1}, {0, 1, 0}, w * 0.5f, h * 0.5f);
    m->SetTriangles(t);
    m->RecalculateBounds();
    m->name = "Quad";
    return m;
}

// Rings run from the bottom pole (y = 0) to the top pole (y = lat). The clamps keep at least three
// sides and one ring between the poles, without which the shape has no volume.
std::shared_ptr<Mesh> Mesh::Sphere(float radius, int lon, int lat) {
    lon = std::clamp(lon, 3, 256);
    lat = std::clamp(lat, 2, 256);
    auto m = std::make_shared<Mesh>();
    for (int y = 0; y <= lat; ++y) {
        float v = static_cast<float>(y) / lat, phi = v * Mathf::PI;
        // The last column repeats the position of the first but has u = 1. With a shared column
        // the last strip would run the texture backwards from near 1 to 0.
        for (int x = 0; x <= lon; ++x) {
            float u = static_cast<float>(x) / lon, th = u * 2 * Mathf::PI;
            Vector3 n{std::sin(phi) * std::cos(th), -std::cos(phi), std::sin(phi) * std::sin(th)};
            m->vertices.push_back(n * radius);
            m->normals.push_back(n);
            m->uv.push_back({u, v});
        }
    }
    std::vector<int> t;
    for (int y = 0; y < lat; ++y)
        for (int x = 0; x < lon; ++x) {
            int a = y * (lon + 1) + x, b = a + 1, c = a + lon + 1, d = c + 1;
            // In the lowest row a and b both sit on the pole, and in the highest row c and d do,
            // so one triangle of each cell there has no area and is left out. A 24 by 16 sphere
            // keeps 24 * 30 = 720 triangles.
            if (y != 0) t.insert(t.end(), {a, c, b});
            if (y != lat - 1) t.insert(t.end(), {c, d, b});
        }
    m->SetTriangles(t);
    OrientToNormals(*m, 0);
    m->RecalculateBounds();
    m->name = "Sphere";
    return m;
}

std::shared_ptr<Mesh> Mesh::Capsule(float radius, float height, int seg) {
    seg = std::clamp(seg, 4, 128);
    int half = seg / 2;
    // height includes both round ends. Radius 0.5 and height 2 give 0.5, so the straight part is 1
    // long. A height below twice the radius gives 0, and the shape becomes a sphere.
    float cyl = std::max(0.0f, height * 0.5f - radius);
    auto m = std::make_shared<Mesh>();
    // Rings from the bottom pole to the top pole; the equator ring is doubled to make the straight part.
    std::vector<std::pair<float, float>> rings;  // (phi, y offset)
    // Both loops include the equator angle, once at -cyl and once at +cyl; the strip between those
    // rings is the straight side. seg 16 gives 9 + 9 = 18 rings.
    for (int i = 0; i <= half; ++i) rings.push_back({Mathf::PI * 0.5f * i / half, -cyl});
    for (int i = 0; i <= half; ++i) rings.push_back({Mathf::PI * 0.5f + Mathf::PI * 0.5f * i / half, cyl});
    int rowCount = static_cast<int>(rings.size());
    for (int r = 0; r < rowCount; ++r) {
        float phi = rings[r].first;
        for (int x = 0; x <= seg; ++x) {
            float th = 2 * Mathf::PI * x / seg;
            Vector3 n{std::sin(phi) * std::cos(th), -std::cos(phi), std::sin(phi) * std::sin(th)};
            m->vertices.push_back(n * radius + Vector3{0, rings[r].second, 0});
            m->normals.push_back(n);
            // v follows the ring number, not the height: with 18 rings each strip covers 1/17 of
            // the texture, the straight part included.
            m->uv.push_back({static_cast<float>(x) / seg, static_cast<float>(r) / (rowCount - 1)});
        }
    }
    std::vector<int> t;
    for (int r = 0; r + 1 < rowCount; ++r)
        for (int x = 0; x < seg; ++x) {
            int a = r * (seg + 1) + x, b = a + 1, c = a + seg + 1, d = c + 1;
            t.insert(t.end(), {a, c, b, c, d, b});
        }
    // Drop the degenerate triangles at the poles.
    std::vector<int> keep;
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
        Vector3 n = Vector3::Cross(m->vertices[t[i + 1]] - m->vertices[t[i]], m->vertices[t[i + 2]] - m->vertices[t[i]]);
        // The squared length of the cross product is compared with a small value, not zero,
        // because sin(PI) in floats leaves the top pole vertices slightly apart. With cyl 0 this
        // also drops the strip between the two equator rings.
        if (n.sqrMagnitude() > 1e-12f) keep.insert(keep.end(), {t[i], t[i + 1], t[i + 2]});
    }
    m->SetTriangles(keep);
    OrientToNormals(*m, 0);
    m->RecalculateBounds();
    m->name = "Capsule";
    return m;
}

// Centred on the origin along Y. The side and the caps have separate vertices, since the rim needs
// a radial normal for one and an axial normal for the other.
std::shared_ptr<Mesh> Mesh::Cylinder(float radius, float height, int seg) {
    seg = std::clamp(seg, 3, 256);
    auto m = std::make_shared<Mesh>();
    float h = height * 0.5f;
    std::vector<int> t;
    for (int x = 0; x <= seg; ++x) {
        float th = 2 * Mathf::PI * x / seg;
        Vector3 n{std::cos(th), 0, std::sin(th)};
        m->vertices.push_back(n * radius + Vector3{0, -h, 0});
        m->normals.push_back(n);
        m->uv.push_back({static_cast<float>(x) / seg, 0});
        m->vertices.push_back(n * radius + Vector3{0, h, 0});
        m->normals.push_back(n);
        m->uv.push_back({static_cast<float>(x) / seg, 1});
    }
    for (int x = 0; x < seg; ++x) {
        // Bottom and top vertices alternate, so column x is 2x and 2x + 1. For x = 3 the corners
        // are a = 6, b = 8, c = 7, d = 9.
        int a = x * 2, b = a + 2, c = a + 1, d = a + 3;
        t.insert(t.end(), {a, c, b, c, d, b});
    }
    for (int cap = 0; cap < 2; ++cap) {
        float y = cap ? h : -h;
        Vector3 n{0, cap ? 1.0f : -1.0f, 0};
        int centre = m->vertexCount();
        m->vertices.push_back({0, y, 0});
        m->normals.push_back(n);
        m->uv.push_back({0.5f, 0.5f});
        for (int x = 0; x <= seg; ++x) {
            float th = 2 * Mathf::PI * x / seg;
            m->vertices.push_back({std::cos(th) * radius, y, std::sin(th) * radius});
            m->normals.push_back(n);
            m->uv.push_back({0.5f + 0.5f * std::cos(th), 0.5f + 0.5f * std::sin(th)});
        }
        // A fan from the centre to seg + 1 rim vertices, in the same order for both caps.
        // OrientToNormals later turns the cap whose winding faces inward.
        for (int x = 0; x < seg; ++x) t.insert(t.end(), {centre, centre + 1 + x, centre + 2 + x});
    }
    m->SetTriangles(t);
    OrientToNormals(*m, 0);
    m->RecalculateBounds();
    m->name = "Cylinder";
    return m;
}

// The tip is at the origin and the wide end at z = length. Without capped the wide end stays open.
std::shared_ptr<Mesh> Mesh::Cone(float length, float radius, int seg, bool capped) {
    seg = std::clamp(seg, 3, 256);
    auto m = std::make_shared<Mesh>();
    std::vector<int> t;
    // The floor avoids a division by zero for a length of zero.
    float slope = radius / std::max(1e-4f, length);
    for (int x = 0; x <= seg; ++x) {
        float th = 2 * Mathf::PI * x / seg;
        Vector3 dir{std::cos(th), std::sin(th), 0};
        // Perpendicular to the side: for length 2 and radius 1 the slope is 0.5, and (1, -0.5)
        // dotted with the edge (1, 2) is 0.
        Vector3 n = (dir + Vector3{0, 0, -slope}).normalized();
        // The tip is repeated for each column so that each copy can carry the normal of its own
        // direction. One shared tip would have a single normal and shade wrongly around the cone.
        m->vertices.push_back({0, 0, 0});
        m->normals.push_back(n);
        m->uv.push_back({static_cast<float>(x) / seg, 0});
        m->vertices.push_back(dir * radius + Vector3{0, 0, length});
        m->normals.push_back(n);
        m->uv.push_back({static_cast<float>(x) / seg, 1});
    }
    // One triangle per side: tip x, rim x, rim x + 1. A second one would join two tip vertices at
    // the same point and have no area.
    for (int x = 0; x < seg; ++x) t.insert(t.end(), {x * 2, x * 2 + 1, x * 2 + 3});
    if (capped) {
        int centre = m->vertexCount();
        m->vertices.push_back({0, 0, length});
        m->normals.push_back(Vector3::forward());
        m->uv.push_back({0.5f, 0.5f});
        for (int x = 0; x <= seg; ++x) {
            float th = 2 * Mathf::PI * x / seg;
            m->vertices.push_back(Vector3{std::cos(th) * radius, std::sin(th) * radius, length});
            m->normals.push_back(Vector3::forward());
            m->uv.push_back({0.5f + 0.5f * std::cos(th), 0.5f + 0.5f * std::sin(th)});
        }
        for (int x = 0; x < seg; ++x) t.insert(t.end(), {centre, centre + 1 + x, centre + 2 + x});
    }
    m->SetTriangles(t);
    OrientToNormals(*m, 0);
    m->RecalculateBounds();
    m->name = "Cone";
    return m;
}

std::shared_ptr<Mesh> Mesh::CreatePrimitive(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Sphere: return Sphere(0.5f, 24, 16);
        case PrimitiveType::Capsule: return Capsule(0.5f, 2.0f, 16);
        case PrimitiveType::Cylinder: return Cylinder(0.5f, 2.0f, 24);
        case PrimitiveType::Cube: return Box(Vector3::one());
        case PrimitiveType::Plane: return Plane(10, 10, 10);
        case PrimitiveType::Quad: return Quad(1, 1);
    }
    // Reached just for a value outside the enumeration.
    return Box(Vector3::one());
}

// Built on first request and then kept, so callers with the same type get the same mesh. Editing
// it changes it for all of them; use CreatePrimitive for a mesh to modify.
std::shared_ptr<Mesh> Mesh::BuiltinPrimitive(PrimitiveType type) {
    static std::map<int, std::shared_ptr<Mesh>> cache;
    auto& m = cache[static_cast<int>(type)];
    if (!m) m = CreatePrimitive(type);
    return m;
}

// ---- OBJ ----

std::shared_ptr<Mesh> Mesh::ParseOBJ(const std::string& text, std::string& error) {
    std::vector<Vector3> pos, nor;
    std::vector<Vector2> tex;
    auto m = std::make_shared<Mesh>();
    std::vector<std::vector<int>> subs(1);
    std::map<std::string, int> subByMaterial;
    std::map<std::array<int, 3>, int> vertexOf;
    bool anyNormal = false;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    auto fail = [&](const std::string& what) {
        error = "OBJ line " + std::to_string(lineNo) + ": " + what;
        return nullptr;
    };
    int current = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        // getline strips just the '\n', so files with Windows line ends would otherwise keep a
        // '\r' on the last word.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream ls(line);
        // Fixes '.' as the decimal point whatever the global locale is.
        ls.imbue(std::locale::classic());
        std::string tag;
        if (!(ls >> tag) || tag[0] == '#') continue;
        if (tag == "v" || tag == "vn") {
            float x, y, z;
            if (!(ls >> x >> y >> z) || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
                return fail("bad " + tag);
            (tag == "v" ? pos : nor).push_back({-x, y, z});
        } else if (tag == "vt") {
            float u, v;
            if (!(ls >> u >> v)) return fail("bad vt");
            tex.push_back({u, v});
        } else if (tag == "usemtl") {
            std::string name;
            ls >> name;
            auto it = subByMaterial.find(name);
            if (it == subByMaterial.end()) {
                // The first material takes submesh 0 if no face came before it; otherwise those
                // earlier faces keep 0 and it gets 1. A name seen again returns to its submesh, so
                // a, b, a gives 0, 1, 0.
                int idx = subByMaterial.empty() && subs[0].empty() ? 0 : static_cast<int>(subs.size());
                if (idx == static_cast<int>(subs.size())) subs.emplace_back();
                it = subByMaterial.emplace(name, idx).first;
            }
            current = it->second;
        } else if (tag == "f") {
            std::vector<int> face;
            std::string ref;
            while (ls >> ref) {
                // Position, uv and normal as one-based indices, with 0 for "not given": "5//2"
                // becomes {5, 0, 2}.
                std::array<int, 3> key{0, 0, 0};
                int part = 0;
                std::size_t start = 0;
                // Runs one step past the end so that the last piece, which has no '/' after it, is
                // handled as well.
                for (std::size_t i = 0; i <= ref.size(); ++i) {
                    if (i == ref.size() || ref[i] == '/') {
                        if (part > 2) return fail("bad face reference " + ref);
                        std::string num = ref.substr(start, i - start);
                        if (!num.empty()) {
                            char* end = nullptr;
                            long v = std::strtol(num.c_str(), &end, 10);
                            if (*end != '\0' || v == 0) return fail("bad face reference " + ref);
                            std::size_t count = part == 0 ? pos.size() : part == 1 ? tex.size() : nor.size();
                            // Negative indices count back from the newest entry: with 8 positions
                            // read, -1 gives 7, the last one. The range check uses the lists as
                            // read so far, so a face cannot name entries that come later in the
                            // file.
                            long idx = v > 0 ? v - 1 : static_cast<long>(count) + v;
                            if (idx < 0 || idx >= static_cast<long>(count)) return fail("index out of range in " + ref);
                            key[part] = static_cast<int>(idx) + 1;
                        } else if (part == 0) {
                            return fail("face without a position");
                        }
                        ++part;
                        start = i + 1;
                    }
                }
                // Corners with the same three indices share one vertex. The same position with
                // another uv or normal becomes a new vertex, because the GPU has one index for all
                // attributes.
                auto it = vertexOf.find(key);
                if (it == vertexOf.end()) {
                    int id = m->vertexCount();
                    m->vertices.push_back(pos[key[0] - 1]);
                    m->uv.push_back(key[1] ? tex[key[1] - 1] : Vector2{});
                    m->normals.push_back(key[2] ? nor[key[2] - 1] : Vector3{});
                    anyNormal |= key[2] != 0;
                    it = vertexOf.emplace(key, id).first;
                }
                face.push_back(it->second);
            }
            if (face.size() < 3) return fail("face with fewer than three corners");
            // The mirror on X flips every triangle; the order is reversed to keep the fronts.
            for (std::size_t i = 1; i + 1 < face.size(); ++i)
                subs[current].insert(subs[current].end(), {face[0], face[i + 1], face[i]});
        }
        // o, g, s, mtllib and others carry nothing the mesh keeps.
    }
    // Vertices are created by faces alone, so a file with just "v" lines ends here too.
    if (m->vertices.empty()) {
        error = "OBJ has no faces";
        return nullptr;
    }
    m->SetSubMeshCount(static_cast<int>(subs.size()));
    for (std::size_t i = 0; i < subs.size(); ++i) m->SetTriangles(subs[i], static_cast<int>(i));
    // Normals are computed when no face corner named one. Otherwise those from the file are kept.
    if (!anyNormal) m->RecalculateNormals();
    m->RecalculateBounds();
    return m;
}

std::shared_ptr<Mesh> Mesh::LoadOBJ(const std::string& file, std::string& error) {
    std::ifstream f(file, std::ios::binary);
    if (!f) {
        error = "cannot open " + file;
        return nullptr;
    }
    std::stringstream ss;
    ss << f.rdbuf();
    auto m = ParseOBJ(ss.str(), error);
    if (!m) error = file + ": " + error;
    return m;
}

}  // namespace engine
