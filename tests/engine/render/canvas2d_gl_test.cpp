// 2D drawing for the UI: quads, nine-slice, fills, clipping, text quads, batching.

#include "engine/render/canvas2d.h"
#include "engine/render/texture.h"
#include "tests/engine/render/gl_fixture.h"

using namespace engine;

namespace {

class Canvas2DTest : public rendertest::GLTest {
protected:
    void Open() {
        Display::BindFrame();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        Canvas2D::Begin(kWidth, kHeight, Display::frameFramebuffer());
    }
    static bool IsColor(Color32 c, int r, int g, int b) {
        return std::abs(c.r - r) <= 2 && std::abs(c.g - g) <= 2 && std::abs(c.b - b) <= 2;
    }
};

TEST_F(Canvas2DTest, QuadsDrawAtPixelsFromTheLowerLeftAndBatch) {
    Open();
    Canvas2D::DrawRect({10, 10, 20, 30}, Color::red());
    Canvas2D::DrawRect({100, 80, 10, 10}, Color::green());
    Canvas2D::End();
    EXPECT_EQ(Canvas2D::drawCallsThisFrame(), 1);  // same texture: one batch
    EXPECT_TRUE(IsColor(FramePixel(15, 15), 255, 0, 0));
    EXPECT_TRUE(IsColor(FramePixel(29, 39), 255, 0, 0));
    EXPECT_TRUE(IsColor(FramePixel(30, 15), 0, 0, 0));
    EXPECT_TRUE(IsColor(FramePixel(105, 85), 0, 255, 0));
    // Half transparent blends over what is there.
    Open();
    Canvas2D::DrawRect({0, 0, 50, 50}, Color::white());
    Canvas2D::DrawRect({0, 0, 50, 50}, {0, 0, 0, 0.5f});
    Canvas2D::End();
    EXPECT_TRUE(IsColor(FramePixel(10, 10), 128, 128, 128));
}

TEST_F(Canvas2DTest, TexturedQuadUsesUvFromTheLowerLeft) {
    Texture2D tex(2, 2);
    tex.filterMode = FilterMode::Point;
    tex.SetPixels({Color::red(), Color::green(), Color::blue(), Color::white()});  // bottom row first
    Open();
    Canvas2D::DrawQuad({0, 0, 40, 40}, &tex, {0, 0, 1, 1}, Color::white());
    Canvas2D::DrawQuad({60, 0, 40, 40}, &tex, {0.5f, 0.5f, 0.5f, 0.5f}, Color::white());  // the top-right texel
    Canvas2D::End();
    EXPECT_TRUE(IsColor(FramePixel(5, 5), 255, 0, 0));
    EXPECT_TRUE(IsColor(FramePixel(35, 5), 0, 255, 0));
    EXPECT_TRUE(IsColor(FramePixel(5, 35), 0, 0, 255));
    EXPECT_TRUE(IsColor(FramePixel(80, 20), 255, 255, 255));
}

TEST_F(Canvas2DTest, NineSliceKeepsBordersAndStretchesTheCentre) {
    // 8x8: a 2-pixel red border around a green centre.
    Texture2D tex(8, 8);
    tex.filterMode = FilterMode::Point;
    std::vector<Color> px(64);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) px[y * 8 + x] = (x < 2 || x >= 6 || y < 2 || y >= 6) ? Color::red() : Color::green();
    tex.SetPixels(px);
    Open();
    Canvas2D::DrawSliced({10, 10, 100, 60}, &tex, {0, 0, 1, 1}, {2, 2, 2, 2}, Color::white());
    Canvas2D::End();
    EXPECT_TRUE(IsColor(FramePixel(11, 40), 255, 0, 0));   // left border, 2 px wide
    EXPECT_TRUE(IsColor(FramePixel(13, 40), 0, 255, 0));   // centre starts right after
    EXPECT_TRUE(IsColor(FramePixel(108, 40), 255, 0, 0));  // right border
    EXPECT_TRUE(IsColor(FramePixel(60, 68), 255, 0, 0));   // top border
    EXPECT_TRUE(IsColor(FramePixel(60, 40), 0, 255, 0));
    // Without the centre only the frame is drawn.
    Open();
    Canvas2D::DrawSliced({10, 10, 100, 60}, &tex, {0, 0, 1, 1}, {2, 2, 2, 2}, Color::white(), 1, false);
    Canvas2D::End();
    EXPECT_TRUE(IsColor(FramePixel(60, 40), 0, 0, 0));
}

TEST_F(Canvas2DTest, FillModesCoverTheRightPart) {
    struct Case {
        FillMethod method;
        float amount;
        int origin;
        int inX, inY, outX, outY;  // a pixel inside and one outside the filled part
    } cases[] = {
        {FillMethod::Horizontal, 0.5f, 0, 20, 50, 80, 50},
        {FillMethod::Horizontal, 0.5f, 1, 80, 50, 20, 50},
        {FillMethod::Vertical, 0.25f, 0, 50, 10, 50, 40},
        {FillMethod::Vertical, 0.25f, 1, 50, 90, 50, 60},
        // Clockwise from the top: a quarter covers the upper right.
        {FillMethod::Radial360, 0.25f, 2, 70, 70, 30, 70},
        {FillMethod::Radial360, 0.75f, 2, 30, 30, 30, 70},
        {FillMethod::Radial90, 0.5f, 0, 20, 80, 80, 20},  // the hand starts along the left edge
        {FillMethod::Radial180, 0.5f, 0, 20, 20, 80, 20},
    };
    for (const auto& c : cases) {
        Open();
        Canvas2D::DrawFilled({0, 0, 100, 100}, nullptr, {0, 0, 1, 1}, Color::white(), c.method, c.amount, c.origin);
        Canvas2D::End();
        EXPECT_TRUE(IsColor(FramePixel(c.inX, c.inY), 255, 255, 255))
            << static_cast<int>(c.method) << " " << c.amount << " " << c.origin;
        EXPECT_TRUE(IsColor(FramePixel(c.outX, c.outY), 0, 0, 0))
            << static_cast<int>(c.method) << " " << c.amount << " " << c.origin;
    }
    Open();
    Canvas2D::DrawFilled({0, 0, 100, 100}, nullptr, {0, 0, 1, 1}, Color::white(), FillMethod::Radial360, 0);
    Canvas2D::End();
    EXPECT_TRUE(IsColor(FramePixel(50, 50), 0, 0, 0));
}

TEST_F(Canvas2DTest, ClipRectanglesNestAndCutDrawing) {
    Open();
    Canvas2D::PushClipRect({20, 20, 60, 60});
    Canvas2D::PushClipRect({50, 0, 100, 100});  // intersected: x 50..80, y 20..80
    Canvas2D::DrawRect({0, 0, 160, 120}, Color::white());
    Canvas2D::PopClipRect();
    Canvas2D::DrawRect({0, 0, 30, 30}, Color::red());  // only 20..30 of it shows
    Canvas2D::PopClipRect();
    Canvas2D::DrawRect({150, 110, 5, 5}, Color::blue());
    Canvas2D::End();
    EXPECT_TRUE(IsColor(FramePixel(60, 50), 255, 255, 255));
    EXPECT_TRUE(IsColor(FramePixel(40, 50), 0, 0, 0));
    EXPECT_TRUE(IsColor(FramePixel(85, 50), 0, 0, 0));
    EXPECT_TRUE(IsColor(FramePixel(25, 25), 255, 0, 0));
    EXPECT_TRUE(IsColor(FramePixel(10, 10), 0, 0, 0));
    EXPECT_TRUE(IsColor(FramePixel(152, 112), 0, 0, 255));
}

TEST_F(Canvas2DTest, TextQuadsSampleTheAtlasFromRowZeroAndReuploadWhenDirty) {
    // A 4x2 coverage atlas, row 0 is its top row: glyph A fills the left half, B the right half of row 0 only.
    std::vector<std::uint8_t> px = {255, 255, 0, 255,   // row 0 (top)
                                    255, 255, 0, 0};    // row 1
    bool dirty = true;
    GlyphAtlasView atlas{&px, 4, 2, 1, px.data(), &dirty};
    std::vector<TextQuad> quads = {
        {{10, 10, 20, 20}, {0, 0, 0.5f, 1}, Color::red()},        // glyph A: full coverage
        {{40, 10, 20, 20}, {0.5f, 0, 0.5f, 0.5f}, Color::white()},  // top row of the right half: 0, 255
    };
    Open();
    Canvas2D::DrawText(atlas, quads);
    Canvas2D::End();
    EXPECT_FALSE(dirty);
    EXPECT_TRUE(IsColor(FramePixel(20, 20), 255, 0, 0));
    EXPECT_LT(FramePixel(43, 20).r, 40);   // the texel with no coverage
    EXPECT_GT(FramePixel(57, 20).r, 200);  // the covered one
    // The atlas changes: with the flag set the new pixels show.
    std::fill(px.begin(), px.end(), 0);
    dirty = true;
    Open();
    Canvas2D::DrawText(atlas, quads);
    Canvas2D::End();
    EXPECT_TRUE(IsColor(FramePixel(20, 20), 0, 0, 0));
    // A damaged view draws nothing and does not crash.
    GlyphAtlasView broken{&px, 0, 2, 1, px.data(), nullptr};
    Open();
    Canvas2D::DrawText(broken, quads);
    Canvas2D::End();
    for (auto& t : log.Texts()) ADD_FAILURE() << t;
}

}  // namespace
