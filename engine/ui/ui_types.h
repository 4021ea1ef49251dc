#pragma once
// Small value types shared by the widgets: text anchors, padding, vertices,
// quads and the handles of what a quad samples.

#include <cstdint>

#include "engine/core/registry.h"
#include "engine/math/color.h"
#include "engine/render/text/text.h"
#include "engine/math/geometry.h"
#include "engine/math/vector.h"

namespace engine::ui {

// Where text or children sit inside a rect (the text layout's anchors):
// rows top to bottom, columns left to right.
using engine::TextAnchor;

// Horizontal alignment 0, 0.5 or 1 of an anchor; vertical 0 (upper), 0.5 or 1 (lower).
inline float AnchorColumn(TextAnchor a) { return static_cast<float>(static_cast<int>(a) % 3) * 0.5f; }
inline float AnchorRow(TextAnchor a) { return static_cast<float>(static_cast<int>(a) / 3) * 0.5f; }

// Padding of layout groups, in canvas units.
struct RectOffset {
    YUVO_RECORD(RectOffset)
    int left = 0, right = 0, top = 0, bottom = 0;
    RectOffset() = default;
    RectOffset(int l, int r, int t, int b) : left(l), right(r), top(t), bottom(b) {}
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
};

// What a quad samples. None draws plain colour; Asset is a texture asset of the
// renderer (a sprite's texture, a raw image's texture or render target);
// GlyphAtlas is a page of the text layout's glyph atlas (alpha coverage).
enum class TextureKind : std::uint8_t { None, Asset, GlyphAtlas };

struct TextureRef {
    TextureKind kind = TextureKind::None;
    const void* handle = nullptr;  // the Asset, or the TextSystem that owns the atlas
    int page = 0;                  // atlas page id (GlyphAtlas)
    bool operator==(const TextureRef&) const = default;
};

struct UIVertex {
    Vector3 position;
    Vector2 uv;
    Color color = Color::white();
};

// Corners in the order bottom-left, top-left, top-right, bottom-right.
struct UIQuad {
    UIVertex v[4];
    TextureRef texture;
};

// An axis-aligned quad with uniform colour, the common case.
UIQuad MakeQuad(Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax, Color color, TextureRef tex = {});

// Exact comparisons for change detection (the engine's == compares within a tolerance).
inline bool Same(float a, float b) { return a == b; }
inline bool Same(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }
inline bool Same(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
inline bool Same(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
inline bool Same(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

}  // namespace engine::ui
