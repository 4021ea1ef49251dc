#pragma once
// 2D drawing for the UI layer: textured quads, nine-slice, filled images
// (horizontal, vertical, radial), tiled images, clipping rectangles and text
// quads from a glyph atlas, batched into few draw calls (a batch breaks when
// the texture or the clipping changes). Coordinates are pixels of the frame
// from its lower left corner; texture coordinates run 0..1 from the texture's
// lower left.
//
//   Canvas2D::DrawQuad({10, 10, 64, 64}, icon, {0, 0, 1, 1}, Color::white());
//   Canvas2D::PushClipRect({0, 0, 200, 100});
//   Canvas2D::DrawText(atlas, quads);
//   Canvas2D::PopClipRect();
//
// The render system opens the canvas after the cameras have drawn and runs
// the overlays registered with RenderSystem::AddOverlay inside it.

#include <cstdint>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/geometry.h"
#include "engine/render/gl.h"

namespace engine {

class Texture;
class TextSystem;
struct TextLayout;

enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
// Origins as the engine's image fill origins number them:
// Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
// Radial90: 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right.
// Radial180: 0 bottom, 1 left, 2 top, 3 right. Radial360: 0 bottom, 1 right, 2 top, 3 left.

// Borders of a nine-slice image in texture pixels.
struct SliceBorder {
    float left = 0, bottom = 0, right = 0, top = 0;
};

// The glyph atlas of the text layout: an R8 (coverage) or RGBA8 image whose
// row 0 is its top row. The canvas uploads it when first seen and again
// whenever *dirty is set (and clears the flag). Identity is the `pixels`
// owner: pass the same `id` for the same atlas across frames.
struct GlyphAtlasView {
    const void* id = nullptr;
    int width = 0;
    int height = 0;
    int channels = 1;  // 1 or 4
    const std::uint8_t* pixels = nullptr;
    bool* dirty = nullptr;
    // Alternatively a version number: a change uploads the pixels again.
    std::uint64_t version = 0;
};

// One laid-out glyph: where on screen (pixels, lower-left origin), where in
// the atlas (0..1, x from the left, y from row 0 down: the glyph's top edge
// is at uv.y), and its colour.
struct TextQuad {
    Rect screen;
    Rect uv;
    Color color = Color::white();
};

struct Vertex2D {
    Vector2 position;
    Vector2 uv;
    Color color;
};

class Canvas2D {
public:
    // Opens drawing into a target of that size (the frame by default).
    static void Begin(int targetWidth, int targetHeight, GLuint framebuffer);
    static void End();
    static bool isOpen();

    static void DrawQuad(const Rect& screen, Texture* texture, const Rect& uv, Color color);
    static void DrawRect(const Rect& screen, Color color) { DrawQuad(screen, nullptr, {0, 0, 1, 1}, color); }
    // Four corners (lower left, upper left, upper right, lower right) for rotated quads.
    static void DrawQuad(const Vector2 corners[4], Texture* texture, const Rect& uv, Color color);
    // Borders keep their texture size times borderScale (shrunk when the rect is too small).
    static void DrawSliced(const Rect& screen, Texture* texture, const Rect& uv, const SliceBorder& border, Color color,
                           float borderScale = 1, bool fillCenter = true);
    // The image repeated at its texture size times scale, cut at the right and top edges.
    static void DrawTiled(const Rect& screen, Texture* texture, const Rect& uv, Color color, float scale = 1);
    static void DrawFilled(const Rect& screen, Texture* texture, const Rect& uv, Color color, FillMethod method,
                           float amount, int origin = 0, bool clockwise = true);
    static void DrawTriangles(const std::vector<Vertex2D>& vertices, Texture* texture);  // three per triangle
    static void DrawText(const GlyphAtlasView& atlas, const std::vector<TextQuad>& quads);
    // A layout of the text module drawn with its lower left at origin (pixels),
    // each glyph's colour times tint; pages upload when their version changes.
    static void DrawTextLayout(TextSystem& text, const TextLayout& layout, Vector2 origin,
                               Color tint = Color::white());

    // Clipping: each rectangle is intersected with the enclosing one.
    static void PushClipRect(const Rect& r);
    static void PopClipRect();

    static void Flush();
    static int drawCallsThisFrame();
    // Drops cached atlas textures (an atlas is going away).
    static void ForgetAtlas(const void* id);
};

}  // namespace engine
