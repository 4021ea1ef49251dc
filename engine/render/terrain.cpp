/*
 * Turns height and paint data into one drawable terrain mesh and material. TerrainData holds the
 * editable arrays, and its edits bump either the version kept in the shared height field or the
 * separate alpha stamp. Terrain::Collect calls Rebuild, which compares those stamps and the data
 * pointer with what it last built, and redoes just the mesh or the paint textures as needed before
 * a render item is queued. Code that writes heights or weights must therefore bump the matching
 * stamp, or the old picture stays on screen. Enabled terrains also enter a process-wide list that
 * activeTerrains filters.
 */
#include "engine/render/terrain.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"

namespace engine {

TerrainData::TerrainData() : field_(std::make_shared<HeightFieldData>()) {
    field_->resolution = 513;
    field_->size = {1000, 600, 1000};
    field_->heights.assign(static_cast<std::size_t>(513) * 513, 0.0f);
    // Starts above zero, the value Terrain::builtStamp_ begins with, so fresh data never looks
    // already built.
    field_->version = 1;
    name = "TerrainData";
}

// The height field is cloned so edits to the copy leave the source's colliders alone, while the
// TerrainLayer objects stay shared. Stamps are copied too, which is why Rebuild also compares the
// data's address.
TerrainData::TerrainData(const TerrainData& o)
    : Asset(o), baseMapResolution(o.baseMapResolution), field_(std::make_shared<HeightFieldData>(*o.field_)),
      alphaRes_(o.alphaRes_), alpha_(o.alpha_), layers_(o.layers_), alphaStamp_(o.alphaStamp_) {}

void TerrainData::SetHeightmapResolution(int r) {
    r = std::clamp(r, 33, 4097);
    // Rounds up to the next power of two plus one: 500 stops at p = 512 and gives 513, while 514
    // gives 1025. Rebuild relies on this shape for its even vertex steps.
    int p = 32;
    while (p + 1 < r) p *= 2;
    r = p + 1;
    const int res = field_->resolution;
    if (r == res) return;
    std::vector<float> n(static_cast<std::size_t>(r) * r, 0.0f);
    // Copies cell for cell from the corner at (0, 0) without resampling. Going from 513 to 1025
    // leaves the old relief in the first 513 rows and columns, with zeros beyond.
    for (int y = 0; y < std::min(r, res); ++y)
        for (int x = 0; x < std::min(r, res); ++x)
            n[static_cast<std::size_t>(y) * r + x] = field_->heights[static_cast<std::size_t>(y) * res + x];
    field_->heights = std::move(n);
    field_->resolution = r;
    ++field_->version;
}

void TerrainData::SetSize(Vector3 s) {
    field_->size = Vector3::Max(s, Vector3::zero());
    ++field_->version;
}

Vector3 TerrainData::heightmapScale() const {
    const int res = field_->resolution;
    // There is one cell interval fewer than there are samples, so 513 samples across 1000 units
    // lie 1000 / 512 = 1.953125 apart.
    return {field_->size.x / (res - 1), field_->size.y, field_->size.z / (res - 1)};
}

std::vector<std::vector<float>> TerrainData::GetHeights(int xb, int yb, int w, int h) const {
    const int res = field_->resolution;
    std::vector<std::vector<float>> out;
    // Clipping can shift the block's origin: xb = -2 with w = 5 yields three columns, and
    // out[0][0] is then cell 0, not cell -2. A block wholly outside the map returns no rows at
    // all.
    int x0 = std::max(0, xb), y0 = std::max(0, yb);
    int x1 = std::min(res, xb + std::max(0, w)), y1 = std::min(res, yb + std::max(0, h));
    if (x1 <= x0 || y1 <= y0) return out;
    out.assign(static_cast<std::size_t>(y1 - y0), std::vector<float>(static_cast<std::size_t>(x1 - x0)));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            out[static_cast<std::size_t>(y - y0)][static_cast<std::size_t>(x - x0)] =
                field_->heights[static_cast<std::size_t>(y) * res + x];
    return out;
}

void TerrainData::SetHeights(int xb, int yb, const std::vector<std::vector<float>>& h) {
    const int res = field_->resolution;
    for (std::size_t r = 0; r < h.size(); ++r) {
        int y = yb + static_cast<int>(r);
        if (y < 0 || y >= res) continue;
        for (std::size_t c = 0; c < h[r].size(); ++c) {
            int x = xb + static_cast<int>(c);
            if (x < 0 || x >= res) continue;
            float v = h[r][c];
            // NaN and infinities are stored as 0, so a bad brush value cannot spread into the
            // interpolated heights, normals and bounds.
            field_->heights[static_cast<std::size_t>(y) * res + x] = std::isfinite(v) ? Mathf::Clamp01(v) : 0.0f;
        }
    }
    ++field_->version;
}

float TerrainData::GetHeight(int x, int y) const {
    const int res = field_->resolution;
    x = std::clamp(x, 0, res - 1);
    y = std::clamp(y, 0, res - 1);
    return field_->heights[static_cast<std::size_t>(y) * res + x] * field_->size.y;
}

float TerrainData::GetInterpolatedHeight(float u, float v) const {
    const int res = field_->resolution;
    float fx = Mathf::Clamp01(u) * (res - 1), fy = Mathf::Clamp01(v) * (res - 1);
    // Capping at res - 2 keeps the neighbour x0 + 1 inside the map. At u = 1 with 513 samples, fx
    // is 512, x0 becomes 511 and tx becomes 1, which lands exactly on the last sample.
    int x0 = std::min(static_cast<int>(fx), res - 2), y0 = std::min(static_cast<int>(fy), res - 2);
    float tx = fx - x0, ty = fy - y0;
    auto H = [&](int x, int y) { return field_->heights[static_cast<std::size_t>(y) * res + x]; };
    float a = H(x0, y0) + (H(x0 + 1, y0) - H(x0, y0)) * tx;
    float b = H(x0, y0 + 1) + (H(x0 + 1, y0 + 1) - H(x0, y0 + 1)) * tx;
    return (a + (b - a) * ty) * field_->size.y;
}

Vector3 TerrainData::GetInterpolatedNormal(float u, float v) const {
    // The slope is taken over one cell to either side of the point, using heights already in world
    // units. The floor on the divisors below covers a terrain of zero width or length.
    float du = 1.0f / (field_->resolution - 1), dv = du;
    float hl = GetInterpolatedHeight(u - du, v), hr = GetInterpolatedHeight(u + du, v);
    float hd = GetInterpolatedHeight(u, v - dv), hu = GetInterpolatedHeight(u, v + dv);
    float sx = 2 * du * field_->size.x, sz = 2 * dv * field_->size.z;
    return Vector3{-(hr - hl) / std::max(sx, 1e-6f), 1, -(hu - hd) / std::max(sz, 1e-6f)}.normalized();
}

void TerrainData::SetAlphamapResolution(int r) {
    r = std::clamp(r, 16, 2048);
    if (r == alphaRes_) return;
    alphaRes_ = r;
    // Works because the parameter is taken by value: the callee gets its own copy of layers_
    // before replacing the member. alphaRes_ must change first, as the new array is sized from it.
    SetTerrainLayers(layers_);  // reset weights at the new size
}

Alphamaps TerrainData::GetAlphamaps(int x, int y, int w, int h) const {
    int L = alphamapLayers();
    int x0 = std::max(0, x), y0 = std::max(0, y);
    int x1 = std::min(alphaRes_, x + std::max(0, w)), y1 = std::min(alphaRes_, y + std::max(0, h));
    // The empty result still carries the layer count.
    if (x1 <= x0 || y1 <= y0 || L == 0) return Alphamaps(0, 0, L);
    Alphamaps out(y1 - y0, x1 - x0, L);
    for (int r = y0; r < y1; ++r)
        for (int c = x0; c < x1; ++c)
            for (int l = 0; l < L; ++l)
                out(r - y0, c - x0, l) = alpha_[(static_cast<std::size_t>(r) * alphaRes_ + c) * L + l];
    return out;
}

void TerrainData::SetAlphamaps(int x, int y, const Alphamaps& m) {
    int L = alphamapLayers();
    // rows, columns, layers and data are public and can disagree, so they are checked before m(r,
    // c, l) indexes by them.
    if (m.data.size() != static_cast<std::size_t>(m.rows) * m.columns * m.layers) {
        Log::Error("[TerrainData] SetAlphamaps: the weight array does not match its size");
        return;
    }
    for (int r = 0; r < m.rows; ++r) {
        int ay = y + r;
        if (ay < 0 || ay >= alphaRes_) continue;
        for (int c = 0; c < m.columns; ++c) {
            int ax = x + c;
            if (ax < 0 || ax >= alphaRes_) continue;
            // Map layers that the block lacks keep their old weights. Values are neither clamped
            // nor normalised to sum to 1 here; Rebuild clamps each one when it fills the textures.
            for (int l = 0; l < std::min(L, m.layers); ++l)
                alpha_[(static_cast<std::size_t>(ay) * alphaRes_ + ax) * L + l] = m(r, c, l);
        }
    }
    ++alphaStamp_;
}

void TerrainData::SetTerrainLayers(std::vector<std::shared_ptr<TerrainLayer>> layers) {
    int oldL = alphamapLayers();
    std::vector<float> old = std::move(alpha_);
    // Recovers the side length the old weights were made for, since alphaRes_ may already hold a
    // new one: 786432 floats over 3 layers is 262144 cells, so 512. It needs oldL, read before
    // layers_ is replaced.
    int oldRes = oldL > 0 && !old.empty() ? static_cast<int>(std::lround(std::sqrt(old.size() / oldL))) : 0;
    layers_ = std::move(layers);
    int L = alphamapLayers();
    alpha_.assign(static_cast<std::size_t>(alphaRes_) * alphaRes_ * L, 0.0f);
    for (int r = 0; r < alphaRes_; ++r)
        for (int c = 0; c < alphaRes_; ++c)
            for (int l = 0; l < L; ++l) {
                float w = l == 0 ? 1.0f : 0.0f;
                // Weights follow the index, not the layer object, so reordering layers leaves the
                // paint in its old slots. After a resolution change nothing carries over and layer
                // 0 covers everything.
                if (oldRes == alphaRes_ && l < oldL) w = old[(static_cast<std::size_t>(r) * alphaRes_ + c) * oldL + l];
                alpha_[(static_cast<std::size_t>(r) * alphaRes_ + c) * L + l] = w;
            }
    ++alphaStamp_;
}

// ---- Terrain ----

YUVO_REGISTER(Terrain) {
    type.Field("materialTemplate", &Terrain::materialTemplate).Field("castShadows", &Terrain::castShadows);
}

namespace {
// The pointers do not own their terrains, so OnDisable has to remove them. The function-local
// static is constructed on first use, whatever the initialisation order of other files.
std::vector<Terrain*>& LiveTerrains() {
    static std::vector<Terrain*> v;
    return v;
}
}  // namespace

void Terrain::OnEnable() {
    // The search keeps a terrain from being listed twice if it is enabled again.
    if (std::find(LiveTerrains().begin(), LiveTerrains().end(), this) == LiveTerrains().end()) LiveTerrains().push_back(this);
}

// Terrain colliders without heights of their own take those of the terrain on their object.
const bool g_terrainColliderSource = [] {
    // Registered as a side effect of initialising the constant, so no setup call is needed. The
    // collider receives the shared store itself, or null when the object has no terrain or the
    // terrain has no data.
    TerrainCollider::SetHeightSource([](const GameObject& go) -> std::shared_ptr<const HeightFieldData> {
        auto* t = go.GetComponent<Terrain>();
        return t && t->terrainData ? t->terrainData->heightField() : nullptr;
    });
    return true;
}();
void Terrain::OnDisable() {
    LiveTerrains().erase(std::remove(LiveTerrains().begin(), LiveTerrains().end(), this), LiveTerrains().end());
}
std::vector<Terrain*> Terrain::activeTerrains() {
    std::vector<Terrain*> v;
    for (auto* t : LiveTerrains())
        if (t->isActiveAndEnabled()) v.push_back(t);
    return v;
}
Terrain* Terrain::activeTerrain() {
    auto v = activeTerrains();
    return v.empty() ? nullptr : v[0];
}

Vector3 Terrain::GetPosition() const { return transform()->position(); }

float Terrain::SampleHeight(Vector3 wp) const {
    if (!terrainData) return 0;
    Vector3 p = wp - GetPosition();
    Vector3 s = terrainData->size();
    // Only the position is subtracted, so rotation and scale play no part. With the terrain at x =
    // 200 and a width of 1000, a point at x = 700 gives u = 0.5; points off the terrain read the
    // nearest edge.
    return terrainData->GetInterpolatedHeight(s.x > 0 ? p.x / s.x : 0, s.z > 0 ? p.z / s.z : 0);
}

void Terrain::Rebuild() {
    const TerrainData& d = *terrainData;
    if (!mesh_) mesh_ = std::make_shared<Mesh>();
    if (builtFor_ != &d || builtStamp_ != d.changeStamp()) {
        // At most 129 vertices per side: enough for the view, cheap to rebuild after a stroke.
        int res = d.heightmapResolution();
        // As res - 1 is a power of two, the step divides it evenly and the last vertex falls on
        // the map's edge: 513 gives step 4 and n = 129, while 33 gives step 1 and n = 33.
        int step = std::max(1, (res - 1) / 128);
        int n = (res - 1) / step + 1;
        Vector3 size = d.size();
        Mesh& m = *mesh_;
        m.Clear();
        m.vertices.reserve(static_cast<std::size_t>(n) * n);
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                float u = static_cast<float>(i) / (n - 1), v = static_cast<float>(j) / (n - 1);
                // Sample i * step lies exactly at u, so height, normal and texture coordinate
                // describe the same point.
                m.vertices.push_back({u * size.x, d.GetHeight(i * step, j * step), v * size.z});
                m.normals.push_back(d.GetInterpolatedNormal(u, v));
                m.uv.push_back({u, v});
            }
        std::vector<int> t;
        t.reserve(static_cast<std::size_t>(n - 1) * (n - 1) * 6);
        for (int j = 0; j + 1 < n; ++j)
            for (int i = 0; i + 1 < n; ++i) {
                // Here c is the vertex one row further along z. The order a, c, b makes the cross
                // product of (c - a) and (b - a) point up; swapping two indices would turn the
                // faces over.
                int a = j * n + i, b = a + 1, c = a + n, e = c + 1;
                t.insert(t.end(), {a, c, b, c, e, b});
            }
        m.SetTriangles(t);
        m.RecalculateBounds();
        builtStamp_ = d.changeStamp();
    }
    if (!material_ || builtFor_ != &d || builtAlpha_ != d.alphamapStamp()) {
        if (!material_) {
            auto tmpl = materialTemplate ? materialTemplate : Material::Create("Nature/Terrain/Diffuse");
            // A copy, so the control maps and tilings set below do not leak into a template shared
            // with other terrains.
            material_ = std::make_shared<Material>(*tmpl);
        }
        // Two control textures of four channels hold eight weights; layers from the ninth on are
        // left out of the drawn material.
        int L = std::min(8, d.alphamapLayers());
        int ar = d.alphamapResolution();
        Alphamaps a = d.GetAlphamaps(0, 0, ar, ar);
        for (int k = 0; k < 2; ++k) {
            if (!control_[k] || control_[k]->width() != ar) {
                control_[k] = std::make_shared<Texture2D>(ar, ar);
                control_[k]->wrapMode = TextureWrapMode::Clamp;
            }
            auto& raw = control_[k]->raw();
            for (int r = 0; r < ar; ++r)
                for (int c = 0; c < ar; ++c)
                    for (int ch = 0; ch < 4; ++ch) {
                        // Layer 5 lands in texture 1, channel 1. Testing l < L before reading
                        // matters, as the weight array has no data when there are no layers.
                        int l = k * 4 + ch;
                        float w = l < L ? a(r, c, l) : 0.0f;
                        raw[(static_cast<std::size_t>(r) * ar + c) * 4 + ch] =
                            static_cast<std::uint8_t>(std::lround(Mathf::Clamp01(w) * 255));
                    }
            control_[k]->MarkDirty();
            material_->SetTexture("_Control" + std::to_string(k), control_[k]);
        }
        Vector3 size = d.size();
        float tiling[8][2] = {};
        for (int l = 0; l < L; ++l) {
            const auto& layer = d.terrainLayers()[static_cast<std::size_t>(l)];
            material_->SetTexture("_Splat" + std::to_string(l), layer ? std::shared_ptr<Texture>(layer->diffuseTexture) : nullptr);
            Vector2 ts = layer ? layer->tileSize : Vector2{15, 15};
            // Repeats across the whole terrain: 1000 units with 15-unit tiles gives about 66.7.
            // Each _Tiling vector packs two layers, so _Tiling1 holds layers 2 and 3.
            tiling[l][0] = ts.x > 0 ? size.x / ts.x : 1;
            tiling[l][1] = ts.y > 0 ? size.z / ts.y : 1;
        }
        for (int k = 0; k < 4; ++k)
            material_->SetVector("_Tiling" + std::to_string(k),
                                 {tiling[k * 2][0], tiling[k * 2][1], tiling[k * 2 + 1][0], tiling[k * 2 + 1][1]});
        material_->SetFloat("_LayerCount", static_cast<float>(L));
        builtAlpha_ = d.alphamapStamp();
    }
    // Set only after both blocks, because each compares it. Setting it in the first would let
    // newly assigned data with an equal alpha stamp keep the previous paint.
    builtFor_ = &d;
}

void Terrain::Collect(const Camera&, RenderFrameData& out) {
    if (!terrainData) return;
    Rebuild();
    RenderItem it;
    // The item carries raw pointers into objects this component owns, so they must stay alive
    // until the frame has been drawn.
    it.mesh = mesh_.get();
    it.material = material_.get();
    Vector3 pos = GetPosition();
    it.model = Matrix4x4::Translate(pos);
    Bounds b = mesh_->bounds();
    b.center += pos;
    // Level ground has no vertical extent; the minimum gives the box some thickness on each axis.
    b.extents = Vector3::Max(b.extents, Vector3{0.01f, 0.01f, 0.01f});
    it.bounds = b;
    it.layer = gameObject()->layer();
    it.castShadows = castShadows;
    out.items.push_back(it);
}

}  // namespace engine
