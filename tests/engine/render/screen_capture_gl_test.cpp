// Captures of the frame: whole or a rectangle (origin lower left), PNG RGB8.

#include <filesystem>

#include "engine/render/canvas2d.h"
#include "engine/render/screen_capture.h"
#include "engine/render/texture.h"
#include "tests/engine/render/gl_fixture.h"

using namespace engine;

namespace {

// Fixture whose frame has a different colour in each quarter, so a capture that is flipped,
// shifted or swaps its axes shows up as a wrong colour at a corner.
class ScreenCaptureTest : public rendertest::GLTest {
protected:
    void SetUp() override {
        // The base SetUp has to run first: it creates the GL context that the clear and canvas
        // calls below draw with.
        GLTest::SetUp();
        // One folder per case: ctest runs the cases in parallel.
        dir = std::string(YUVO_TEST_BINARY_DIR) + "/render_capture_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // A file left by an earlier run could pass for a fresh capture, or break the check that
        // later.png does not exist yet. The folder is not made again here, so the first capture
        // has to create it.
        std::filesystem::remove_all(dir);
        // Four quadrants: red lower left, green lower right, blue upper left, white upper right.
        Display::BindFrame();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // The canvas is given the frame's own size, 160 x 120, so one unit is one pixel and each
        // quadrant is 80 x 60, meeting at (80, 60).
        Canvas2D::Begin(kWidth, kHeight, Display::frameFramebuffer());
        Canvas2D::DrawRect({0, 0, kWidth / 2.0f, kHeight / 2.0f}, Color::red());
        Canvas2D::DrawRect({kWidth / 2.0f, 0, kWidth / 2.0f, kHeight / 2.0f}, Color::green());
        Canvas2D::DrawRect({0, kHeight / 2.0f, kWidth / 2.0f, kHeight / 2.0f}, Color::blue());
        Canvas2D::DrawRect({kWidth / 2.0f, kHeight / 2.0f, kWidth / 2.0f, kHeight / 2.0f}, Color::white());
        Canvas2D::End();
    }
    // Uses EXPECT because gtest's fatal ASSERT macros need a function that returns void.
    Image ReadPng(const std::string& path) {
        std::vector<std::uint8_t> bytes;
        std::string err;
        Image img;
        EXPECT_TRUE(ReadFileBytes(path, bytes, err)) << err;
        EXPECT_TRUE(DecodePNG(bytes.data(), bytes.size(), img, err)) << err;
        return img;
    }
    // Row 0 is the bottom row, as in the frame. In a 160 pixel wide RGB image, (5, 5) starts at
    // byte (5 * 160 + 5) * 3 = 2415. Images without alpha read as opaque, so one Color32
    // comparison serves both kinds.
    static Color32 At(const Image& img, int x, int y) {
        const std::uint8_t* p = &img.pixels[(static_cast<std::size_t>(y) * img.width + x) * img.channels];
        return {p[0], p[1], p[2], img.channels == 4 ? p[3] : std::uint8_t(255)};
    }
    std::string dir;
};

TEST_F(ScreenCaptureTest, WholeFrameToPngWithoutAlpha) {
    ASSERT_TRUE(ScreenCapture::CaptureScreenshot(dir + "/shot.png"));
    std::vector<std::uint8_t> bytes;
    std::string err;
    ASSERT_TRUE(ReadFileBytes(dir + "/shot.png", bytes, err));
    // The header fields sit at fixed offsets: 8 signature bytes, 8 of chunk length and type, then
    // 4 each for width and height, which puts the bit depth at byte 24 and the colour type at 25.
    ASSERT_GT(bytes.size(), 26u);
    EXPECT_EQ(bytes[25], 2);  // PNG colour type 2: RGB, no alpha
    EXPECT_EQ(bytes[24], 8);  // 8 bits per channel
    Image img = ReadPng(dir + "/shot.png");
    EXPECT_EQ(img.width, kWidth);
    EXPECT_EQ(img.height, kHeight);
    EXPECT_EQ(At(img, 5, 5), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(At(img, kWidth - 5, kHeight - 5), (Color32{255, 255, 255, 255}));
}

// The first rectangle covers x 70 to 89 and y 50 to 69, so its corners fall in the red and white
// quadrants. The last one starts at (150, 110) and has 10 x 10 pixels left in the frame.
TEST_F(ScreenCaptureTest, RectangleFromTheLowerLeftHasItsSizeAndColours) {
    struct Case {
        RectInt rect;
        int w, h;
        Color32 lowerLeft, upperRight;
    } cases[] = {
        {{70, 50, 20, 20}, 20, 20, {255, 0, 0, 255}, {255, 255, 255, 255}},  // across the centre
        {{0, 0, 10, 5}, 10, 5, {255, 0, 0, 255}, {255, 0, 0, 255}},
        {{100, 0, 30, 40}, 30, 40, {0, 255, 0, 255}, {0, 255, 0, 255}},
        {{150, 110, 50, 50}, 10, 10, {255, 255, 255, 255}, {255, 255, 255, 255}},  // cut at the frame's edge
    };
    int i = 0;
    for (const auto& c : cases) {
        // A file per case, so that one case cannot read the picture of the one before.
        std::string path = dir + "/rect" + std::to_string(i++) + ".png";
        ASSERT_TRUE(ScreenCapture::CaptureRect(c.rect, path));
        Image img = ReadPng(path);
        EXPECT_EQ(img.width, c.w);
        EXPECT_EQ(img.height, c.h);
        EXPECT_EQ(At(img, 0, 0), c.lowerLeft);
        EXPECT_EQ(At(img, img.width - 1, img.height - 1), c.upperRight);
    }
}

TEST_F(ScreenCaptureTest, FailedCaptureIsReportedAndKeepsTheOldFile) {
    ASSERT_TRUE(ScreenCapture::CaptureScreenshot(dir + "/keep.png"));
    // The size stands for the old content: a failed capture must neither truncate nor remove the
    // file.
    auto before = std::filesystem::file_size(dir + "/keep.png");
    std::string err;
    // Nothing inside the frame.
    EXPECT_FALSE(ScreenCapture::CaptureRect({500, 500, 10, 10}, dir + "/keep.png", &err));
    EXPECT_FALSE(err.empty());
    EXPECT_EQ(std::filesystem::file_size(dir + "/keep.png"), before);
    // A folder where the file should go.
    std::filesystem::create_directories(dir + "/taken.png");
    // The target is a directory, so this failure comes from writing, where the one above comes
    // from the rectangle.
    EXPECT_FALSE(ScreenCapture::CaptureScreenshot(dir + "/taken.png", &err));
    EXPECT_TRUE(log.ContainsPart("[ScreenCapture]"));
    // Requests wait for the end of the frame.
    bool called = false;
    // The callback stores its ok flag, so called turns true when it has both run and succeeded. It
    // refers to a local, so the request must be processed before the test returns.
    ScreenCapture::RequestRect({0, 0, 4, 4}, dir + "/later.png", [&](bool ok, const std::string&) { called = ok; });
    EXPECT_FALSE(std::filesystem::exists(dir + "/later.png"));
    ScreenCapture::ProcessRequests();
    EXPECT_TRUE(called);
    EXPECT_EQ(ReadPng(dir + "/later.png").width, 4);
}

TEST_F(ScreenCaptureTest, ReadPixelsIntoATextureAndAsTexture) {
    Texture2D t(8, 8);
    // Texel (0, 0) takes frame pixel (76, 56), left of and below the centre, and texel (7, 7)
    // takes (83, 63), right of and above it.
    t.ReadPixels({76, 56, 8, 8}, 0, 0);  // around the centre
    EXPECT_EQ(t.GetPixel(0, 0), Color::red());
    EXPECT_EQ(t.GetPixel(7, 7), Color::white());
    auto shot = ScreenCapture::CaptureScreenshotAsTexture();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->width(), kWidth);
    // Column 0 of the highest row is the upper left corner, which fails if the rows come upside
    // down.
    EXPECT_EQ(shot->GetPixel(0, kHeight - 1), Color::blue());
}

}  // namespace
