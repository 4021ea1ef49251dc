// Texture pixels and PNG files without a display.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/log.h"
#include "engine/render/image_io.h"
#include "engine/render/texture.h"

using namespace engine;

namespace {

// Checks texture pixels, PNG conversion and whole-file writes by storing known values and reading
// them back. Colours go into a Texture2D, through EncodeToPNG, and back through LoadImage or
// DecodePNG, so a swapped row or lost channel shows as a wrong value. Refused input must leave the
// old pixels or the old file as they were. The file test works in a folder under the test binary
// directory, which is emptied first so that files from an earlier run cannot change the count.
std::string TempDir(const char* name) {
    std::string d = std::string(YUVO_TEST_BINARY_DIR) + "/" + name;
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d);
    return d;
}

TEST(Texture2DTest, PixelsRowZeroFirstAndWrongSizesRefused) {
    LogCapture log;
    Texture2D t(3, 2);
    std::vector<Color> px(6);
    // Six different colours, so a swapped row or column cannot go unnoticed. The index is y *
    // width + x: pixel (2, 1) is 1 * 3 + 2 = 5.
    for (int i = 0; i < 6; ++i) px[i] = Color(i / 5.0f, 0, 1 - i / 5.0f, 1);
    ASSERT_TRUE(t.SetPixels(px));
    EXPECT_EQ(t.GetPixel(0, 0), px[0]);  // row 0 is the bottom row
    EXPECT_EQ(t.GetPixel(2, 1), px[5]);
    EXPECT_EQ(t.GetPixels()[4], px[4]);
    // Arguments are x, y, width, height: the block covers (1, 1) and (2, 1), which are px[4] and
    // px[5].
    auto block = t.GetPixels(1, 1, 2, 1);
    ASSERT_EQ(block.size(), 2u);
    EXPECT_EQ(block[0], px[4]);
    EXPECT_FALSE(t.SetPixels(std::vector<Color>(5)));
    EXPECT_TRUE(log.ContainsPart("SetPixels"));
    EXPECT_EQ(t.GetPixel(0, 0), px[0]);  // unchanged
    // Resize empties; copies are independent.
    auto copy = t.Clone();
    ASSERT_TRUE(t.Resize(4, 4));
    EXPECT_EQ(t.GetPixels().size(), 16u);
    EXPECT_EQ(t.GetPixel(0, 0), Color::clear());
    EXPECT_EQ(copy->GetPixel(2, 1), px[5]);
    EXPECT_FALSE(t.Resize(0, 5));
    // Point scaling keeps hard edges.
    auto big = copy->Scaled(6, 4, false);
    // Doubling maps (5, 3) back to (2, 1), so the exact source colour must appear, with no
    // blending.
    EXPECT_EQ(big->GetPixel(5, 3), px[5]);
    EXPECT_EQ(big->GetPixel(0, 0), px[0]);
}

TEST(Texture2DTest, PngRoundTripKeepsPixelsAndOrientation) {
    Texture2D t(4, 3);
    std::vector<Color32> px(12);
    // i * 20 reaches 220 at most, so no byte wraps. Alpha runs from 100 to 111, so a lost alpha
    // channel would show.
    for (int i = 0; i < 12; ++i) px[i] = {static_cast<std::uint8_t>(i * 20), static_cast<std::uint8_t>(255 - i * 20), 7,
                                          static_cast<std::uint8_t>(100 + i)};
    t.SetPixels32(px);
    auto png = t.EncodeToPNG();
    ASSERT_FALSE(png.empty());
    // Starts at another size, so the 4 x 3 below can only come from the PNG.
    Texture2D back(1, 1);
    ASSERT_TRUE(back.LoadImage(png));
    EXPECT_EQ(back.width(), 4);
    EXPECT_EQ(back.height(), 3);
    EXPECT_EQ(back.GetPixels32(), px);
    // The file's first row is the image's top row.
    Image img;
    std::string err;
    ASSERT_TRUE(DecodePNG(png.data(), png.size(), img, err));
    // The decoder hands back the bottom row first: px[0].r is 0, while the top row would begin
    // with px[8].r, 160.
    EXPECT_EQ(img.pixels[0], px[0].r);
}

TEST(Texture2DTest, DamagedPngIsReportedAndLosesNothing) {
    Texture2D t(2, 2);
    t.SetPixels(std::vector<Color>(4, Color::red()));
    auto png = t.EncodeToPNG();
    std::vector<std::vector<std::uint8_t>> bad = {
        {}, {1, 2, 3}, std::vector<std::uint8_t>(png.begin(), png.begin() + static_cast<long>(png.size() / 2))};
    auto flipped = png;
    // Length and signature stay intact, so the damage must be found further inside the data.
    flipped[png.size() / 2] ^= 0xFF;
    bad.push_back(flipped);
    for (const auto& b : bad) {
        std::string err;
        // The same texture goes through all four inputs, so a change made by one failed load would
        // still show.
        EXPECT_FALSE(t.LoadImage(b, &err));
        EXPECT_FALSE(err.empty());
        EXPECT_EQ(t.width(), 2);
        EXPECT_EQ(t.GetPixel(1, 1), Color::red());
    }
    std::string err;
    EXPECT_EQ(Texture2D::LoadFromFile("/no/such/file.png", &err), nullptr);
    EXPECT_NE(err.find("/no/such/file.png"), std::string::npos);
}

TEST(ImageFileTest, AtomicWriteReplacesAndAFailedWriteKeepsTheOldFile) {
    std::string dir = TempDir("render_atomic");
    std::string path = dir + "/sub/a.png";
    std::string err;
    // Only dir exists so far, so the write has to create "sub" itself.
    ASSERT_TRUE(WriteFileAtomic(path, {1, 2, 3}, err)) << err;
    // Shorter than the first content, so a leftover third byte would show.
    ASSERT_TRUE(WriteFileAtomic(path, {4, 5}, err)) << err;
    std::vector<std::uint8_t> got;
    ASSERT_TRUE(ReadFileBytes(path, got, err));
    EXPECT_EQ(got, (std::vector<std::uint8_t>{4, 5}));
    // A folder in the way of the target: the write fails, the folder's file stays.
    std::filesystem::create_directories(dir + "/busy.png");
    EXPECT_FALSE(WriteFileAtomic(dir + "/busy.png", {9}, err));
    EXPECT_FALSE(err.empty());
    EXPECT_TRUE(std::filesystem::is_directory(dir + "/busy.png"));
    // No temporary files are left behind.
    int files = 0;
    // Adds 1 for each regular file. The busy.png folder adds 0, which leaves sub/a.png alone.
    for (auto& e : std::filesystem::recursive_directory_iterator(dir)) files += e.is_regular_file();
    EXPECT_EQ(files, 1);
}

}  // namespace
