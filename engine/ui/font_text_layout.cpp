/*
 * Turns a UI text request into a layout in canvas units. The settings are scaled up to pixels,
 * TextSystem lays the text out, and the glyphs, carets and lines that come back are divided by the
 * same scale and shifted by the pivot. The preferred-size queries take the same route but bring
 * back a single length. Nothing is cached here: the caller's result object is cleared and refilled
 * on each layout.
 */
#include "engine/ui/font_text_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/io/utf8.h"

namespace engine::ui {

namespace {
// Zero, negative, infinite or NaN factors become 1, so the divisions by the scale stay defined.
float ScaleOf(const TextGenerationSettings& s) { return s.scaleFactor > 0 && std::isfinite(s.scaleFactor) ? s.scaleFactor : 1; }
}  // namespace

TextSettings FontTextLayout::ToTextSettings(const TextGenerationSettings& s) {
    float scale = ScaleOf(s);
    TextSettings t;
    t.font = s.font;
    t.width = std::max(0.0f, s.extents.x * scale);
    t.height = std::max(0.0f, s.extents.y * scale);
    // Rounded to a whole pixel size and kept at 1 or more: 14 at scale 1.5 becomes 21, and 1 at
    // scale 0.3 becomes 1, not 0.
    t.fontSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(s.fontSize) * scale)));
    t.fontStyle = s.fontStyle;
    t.color = s.color;
    t.alignment = s.alignment;
    t.lineSpacing = s.lineSpacing;
    t.richText = s.richText;
    t.horizontalOverflow = s.horizontalOverflow;
    t.verticalOverflow = s.verticalOverflow;
    t.resizeTextForBestFit = s.bestFit;
    t.resizeTextMinSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(s.minSize) * scale)));
    t.resizeTextMaxSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(s.maxSize) * scale)));
    return t;
}

void FontTextLayout::Layout(std::string_view text, const TextGenerationSettings& s, TextLayoutResult& out) {
    out.Clear();
    float scale = ScaleOf(s);
    std::shared_ptr<const TextLayout> l = system_.Layout(text, ToTextSettings(s));
    // Their space: pixels from the rect's lower left; ours: units from its pivot.
    Vector2 origin{-s.pivot.x * s.extents.x, -s.pivot.y * s.extents.y};
    // With extents 200x100, pivot (0.5, 0.5) and scale 2, pixel (400, 200) becomes (200, 100) and
    // then (100, 50), the upper right corner.
    auto toLocal = [&](Vector2 px) { return Vector2{px.x / scale, px.y / scale} + origin; };
    out.glyphs.reserve(l->quads.size());
    for (const GlyphQuad& q : l->quads) {
        UIGlyph g;
        g.min = toLocal({q.rect.xMin(), q.rect.yMin()});
        g.max = toLocal({q.rect.xMax(), q.rect.yMax()});
        // Atlas v runs down the rows: the quad's top takes uv.y.
        g.uvMin = {q.uv.x, q.uv.y + q.uv.height};
        g.uvMax = {q.uv.x + q.uv.width, q.uv.y};
        g.color = q.color;
        g.texture = {TextureKind::GlyphAtlas, &system_, q.page};
        out.glyphs.push_back(g);
    }
    // Character indices count the source text (tags included).
    std::u32string chars = Utf8Decode(text);
    int count = l->charCount;
    out.characterCount = count;
    // One stop more than there are characters, for the caret after the last one; empty text still
    // gets one.
    out.carets.resize(static_cast<size_t>(count) + 1);
    for (int i = 0; i <= count; ++i) {
        const CaretStop& c = l->Caret(i);
        out.carets[i].position = toLocal({c.x, c.bottom});
        out.carets[i].height = (c.top - c.bottom) / scale;
        out.carets[i].line = c.line;
    }
    for (const TextLine& line : l->lines) {
        // Hidden lines are left out, so indices into out.lines need not match those of l->lines.
        if (!line.visible) continue;
        UITextLine u;
        u.startChar = line.firstChar;
        u.endChar = line.endChar;
        // A line's break character (a newline, or the space it wrapped at) is not part of it.
        if (u.endChar > u.startChar && u.endChar - 1 < static_cast<int>(chars.size())) {
            char32_t last = chars[u.endChar - 1];
            // A space goes only when more text follows the line; one that ends the whole text
            // stays part of it.
            if (last == U'\n' || (last == U' ' && u.endChar < count)) --u.endChar;
        }
        u.top = toLocal({0, line.top}).y;
        u.height = (line.top - line.bottom) / scale;
        u.width = line.width / scale;
        out.lines.push_back(u);
    }
    out.size = {l->size.x / scale, l->size.y / scale};
    // Undoes the scaling of the size: 21 pixels at scale 1.5 reports 14.
    out.fontSizeUsed = static_cast<int>(std::lround(static_cast<float>(l->fontSize) / scale));
    out.truncated = l->truncated;
}

float FontTextLayout::PreferredWidth(std::string_view text, const TextGenerationSettings& s) {
    return system_.PreferredWidth(text, ToTextSettings(s)) / ScaleOf(s);
}

float FontTextLayout::PreferredHeight(std::string_view text, const TextGenerationSettings& s) {
    return system_.PreferredHeight(text, ToTextSettings(s)) / ScaleOf(s);
}

}  // namespace engine::ui
