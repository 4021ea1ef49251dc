#pragma once
// Terrains: a TerrainData store (a square height map of fractions of the
// terrain's height, paint-weight maps with one weight per layer, texture
// layers, a size) and the Terrain component that draws it. The heights live
// in a HeightFieldData that the physics layer's terrain collider shares
// (heightField()), so a sculpted terrain is walked and hit as it is drawn.

#include <memory>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/resources.h"
#include "engine/physics/shape_data.h"
#include "engine/render/components.h"

namespace engine {

class TerrainLayer : public Asset {
public:
    std::shared_ptr<Texture2D> diffuseTexture;
    Vector2 tileSize{15, 15};
    Vector2 tileOffset;
};

// Paint weights [row, column, layer].
struct Alphamaps {
    int rows = 0;
    int columns = 0;
    int layers = 0;
    std::vector<float> data;
    Alphamaps() = default;
    Alphamaps(int r, int c, int l) : rows(r), columns(c), layers(l), data(static_cast<std::size_t>(r) * c * l, 0.0f) {}
    float& operator()(int row, int col, int layer) {
        return data[(static_cast<std::size_t>(row) * columns + col) * layers + layer];
    }
    float operator()(int row, int col, int layer) const {
        return data[(static_cast<std::size_t>(row) * columns + col) * layers + layer];
    }
};

class TerrainData : public Asset {
public:
    TerrainData();
    // A copy has heights of its own.
    TerrainData(const TerrainData& other);
    TerrainData& operator=(const TerrainData&) = delete;

    // Cells per side of the height map; set values are clamped to 33..4097
    // and rounded to a power of two plus one. Heights are kept where they fit.
    int heightmapResolution() const { return field_->resolution; }
    void SetHeightmapResolution(int resolution);
    int baseMapResolution = 1024;
    // Width (x), height (y) and length (z) in world units.
    Vector3 size() const { return field_->size; }
    void SetSize(Vector3 s);
    // World units per height-map cell (x, z) and per unit of height (y).
    Vector3 heightmapScale() const;

    // Heights as fractions 0..1, [row y][column x]; the block is clipped to the map.
    std::vector<std::vector<float>> GetHeights(int xBase, int yBase, int width, int height) const;
    // Writes a block [row][column]; values are clamped to 0..1, cells outside the map skipped.
    void SetHeights(int xBase, int yBase, const std::vector<std::vector<float>>& heights);
    // Height of one cell in world units.
    float GetHeight(int x, int y) const;
    // Bilinear height in world units at normalised (u along x, v along z).
    float GetInterpolatedHeight(float u, float v) const;
    Vector3 GetInterpolatedNormal(float u, float v) const;
    // The raw store: res x res fractions, row-major (row = z), for colliders.
    const std::vector<float>& heights() const { return field_->heights; }
    // Bumped on every change of heights, resolution or size.
    unsigned long long changeStamp() const { return field_->version; }
    // The same heights for a TerrainCollider (its terrainData, or taken from
    // the Terrain on its object); this store writes them in place and bumps
    // their version.
    std::shared_ptr<const HeightFieldData> heightField() const { return field_; }

    int alphamapResolution() const { return alphaRes_; }
    void SetAlphamapResolution(int resolution);  // 16..2048
    int alphamapWidth() const { return alphaRes_; }
    int alphamapHeight() const { return alphaRes_; }
    int alphamapLayers() const { return static_cast<int>(layers_.size()); }
    Alphamaps GetAlphamaps(int x, int y, int width, int height) const;
    // Writes a block at (x, y); cells outside the map and extra layers are skipped.
    void SetAlphamaps(int x, int y, const Alphamaps& maps);
    unsigned long long alphamapStamp() const { return alphaStamp_; }

    // Layers in order; a new layer's weights start at 0 (1 for the first layer).
    const std::vector<std::shared_ptr<TerrainLayer>>& terrainLayers() const { return layers_; }
    void SetTerrainLayers(std::vector<std::shared_ptr<TerrainLayer>> layers);

private:
    std::shared_ptr<HeightFieldData> field_;
    int alphaRes_ = 512;
    std::vector<float> alpha_;  // [row][col][layer]
    std::vector<std::shared_ptr<TerrainLayer>> layers_;
    unsigned long long alphaStamp_ = 1;
};

class Terrain : public Behaviour {
    YUVO_COMPONENT(Terrain, Behaviour)
public:
    std::shared_ptr<TerrainData> terrainData;
    std::shared_ptr<Material> materialTemplate;  // "Nature/Terrain/Diffuse" when none
    bool castShadows = true;

    // Height of the surface below a world point, in world units above the terrain's position.
    float SampleHeight(Vector3 worldPosition) const;
    Vector3 GetPosition() const;
    void Collect(const Camera& camera, RenderFrameData& out);
    void OnEnable() override;
    void OnDisable() override;
    static std::vector<Terrain*> activeTerrains();
    static Terrain* activeTerrain();

private:
    void Rebuild();
    std::shared_ptr<Mesh> mesh_;
    std::shared_ptr<Material> material_;
    std::shared_ptr<Texture2D> control_[2];
    const TerrainData* builtFor_ = nullptr;
    unsigned long long builtStamp_ = 0, builtAlpha_ = 0;
};

}  // namespace engine
