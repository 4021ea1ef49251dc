// The terrain store: heights by block, interpolation, paint weights, layers.

#include <gtest/gtest.h>

#include "engine/render/terrain.h"

using namespace engine;

namespace {

TEST(TerrainDataTest, HeightBlocksAreRowsOfColumnsClippedAndClamped) {
    TerrainData d;
    EXPECT_EQ(d.heightmapResolution(), 513);
    d.SetSize({150, 100, 150});
    std::vector<std::vector<float>> all(513, std::vector<float>(513, 0.3f));
    d.SetHeights(0, 0, all);
    EXPECT_FLOAT_EQ(d.GetHeight(256, 256), 30.0f);
    // A 2 x 3 block: 2 rows (y), 3 columns (x).
    d.SetHeights(10, 20, {{0.1f, 0.2f, 0.3f}, {0.4f, 2.0f, -1.0f}});
    auto h = d.GetHeights(10, 20, 3, 2);
    ASSERT_EQ(h.size(), 2u);
    ASSERT_EQ(h[0].size(), 3u);
    EXPECT_FLOAT_EQ(h[0][2], 0.3f);
    EXPECT_FLOAT_EQ(h[1][0], 0.4f);
    EXPECT_FLOAT_EQ(h[1][1], 1.0f);  // clamped
    EXPECT_FLOAT_EQ(h[1][2], 0.0f);
    EXPECT_FLOAT_EQ(d.heights()[21 * 513 + 10], 0.4f);  // the shared raw store, row = y
    // Blocks reaching outside are clipped.
    EXPECT_EQ(d.GetHeights(511, 511, 5, 5).size(), 2u);
    auto before = d.changeStamp();
    d.SetHeights(600, 600, {{0.5f}});
    EXPECT_GT(d.changeStamp(), before);
    EXPECT_EQ(d.heightmapScale(), Vector3(150.0f / 512, 100, 150.0f / 512));
}

TEST(TerrainDataTest, InterpolatedHeightBetweenCells) {
    TerrainData d;
    d.SetHeightmapResolution(33);
    EXPECT_EQ(d.heightmapResolution(), 33);
    d.SetSize({32, 10, 32});
    d.SetHeights(0, 0, {{0.0f, 1.0f}, {0.0f, 1.0f}});
    // Half way between column 0 (0) and column 1 (1), in world units.
    EXPECT_NEAR(d.GetInterpolatedHeight(0.5f / 32, 0), 5.0f, 1e-4f);
    EXPECT_NEAR(d.GetInterpolatedHeight(1.0f / 32, 0.5f / 32), 10.0f, 1e-4f);
    // A resolution between steps rounds to a power of two plus one.
    d.SetHeightmapResolution(100);
    EXPECT_EQ(d.heightmapResolution(), 129);
}

TEST(TerrainDataTest, PaintWeightsByRowColumnLayer) {
    TerrainData d;
    EXPECT_EQ(d.alphamapLayers(), 0);
    d.SetTerrainLayers({std::make_shared<TerrainLayer>(), std::make_shared<TerrainLayer>()});
    EXPECT_EQ(d.alphamapLayers(), 2);
    auto all = d.GetAlphamaps(0, 0, d.alphamapWidth(), d.alphamapHeight());
    EXPECT_FLOAT_EQ(all(7, 9, 0), 1.0f);  // the first layer covers a new terrain
    EXPECT_FLOAT_EQ(all(7, 9, 1), 0.0f);
    Alphamaps square(2, 2, 2);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) {
            square(r, c, 0) = 0.25f;
            square(r, c, 1) = 0.75f;
        }
    d.SetAlphamaps(100, 50, square);  // x 100, y 50: rows 50-51, columns 100-101
    auto back = d.GetAlphamaps(100, 50, 2, 2);
    EXPECT_FLOAT_EQ(back(1, 1, 1), 0.75f);
    EXPECT_FLOAT_EQ(d.GetAlphamaps(0, 0, 512, 512)(51, 101, 0), 0.25f);
    EXPECT_FLOAT_EQ(d.GetAlphamaps(0, 0, 512, 512)(101, 51, 0), 1.0f);
    // A third layer keeps the weights painted so far.
    auto layers = d.terrainLayers();
    layers.push_back(std::make_shared<TerrainLayer>());
    d.SetTerrainLayers(layers);
    EXPECT_FLOAT_EQ(d.GetAlphamaps(100, 50, 1, 1)(0, 0, 1), 0.75f);
    EXPECT_FLOAT_EQ(d.GetAlphamaps(100, 50, 1, 1)(0, 0, 2), 0.0f);
}

}  // namespace
