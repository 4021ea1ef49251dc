/*
 * Rasterises glyphs with FreeType and packs their coverage images into pages. Get calls Render on
 * a miss, which asks Place for room and copies the rows in. The shelf state of this atlas's pages
 * is in own_, while the pixels live in the shared pages_ list, where a page's id is its index.
 * Glyphs are never evicted, so a place once given stays taken.
 */
#include "engine/render/text/glyph_atlas.h"

#include FT_SYNTHESIS_H

#include <algorithm>
#include <cstring>

namespace engine {

namespace {
constexpr int kPad = 1;  // empty texels around each glyph, against bleeding under filtering

int PageSideFor(int px) {
    // 14 px wants 224 and gets 256; 40 px wants 640 and gets 1024; 200 px wants 3200 but stops at
    // 2048.
    int want = px * 16, side = 256;  // room for about 200 glyphs of the size
    while (side < want && side < 2048) side *= 2;
    return side;
}

void Include(RectInt& r, int x, int y, int w, int h) {
    // An empty rectangle is replaced, since merging would stretch the result to its stale corner.
    if (r.width <= 0 || r.height <= 0) {
        r = {x, y, w, h};
        return;
    }
    int x0 = std::min(r.x, x), y0 = std::min(r.y, y);
    int x1 = std::max(r.x + r.width, x + w), y1 = std::max(r.y + r.height, y + h);
    r = {x0, y0, x1 - x0, y1 - y0};
}
}  // namespace

GlyphAtlas::GlyphAtlas(int px, FontStyle style, std::vector<std::unique_ptr<AtlasPage>>& pages)
    : px_(px), style_(style), side_(PageSideFor(px)), pages_(pages) {}

const AtlasGlyph& GlyphAtlas::Get(const FaceRef& face, std::uint32_t glyph) {
    std::uint64_t key = (static_cast<std::uint64_t>(face.face->id()) << 40) |
                        (static_cast<std::uint64_t>(face.synth) << 32) | glyph;
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return it->second;
    // Failed and blank results are stored too, so they are not rendered again. The returned
    // reference survives later inserts into the map.
    return glyphs_.emplace(key, Render(face, glyph)).first->second;
}

bool GlyphAtlas::PlaceIn(PageState& p, int w, int h, int& x, int& y, bool loose) {
    Shelf* best = nullptr;
    for (auto& s : p.shelves) {
        if (s.height < h || s.x + w > side_) continue;
        // For h = 12 this pass accepts shelves 12 to 18 high.
        if (!loose && s.height > h + h / 3 + 2) continue;  // keep tall shelves for tall glyphs
        if (!best || s.height < best->height) best = &s;
    }
    if (!best && !loose && p.nextY + h <= side_) {
        p.shelves.push_back({p.nextY, h, 0});
        p.nextY += h;
        best = &p.shelves.back();
    }
    if (!best) return false;
    x = best->x, y = best->y;
    best->x += w;
    return true;
}

bool GlyphAtlas::Place(int w, int h, int& page, int& x, int& y) {
    // Checked before a page is made, so an oversized glyph does not leave an empty one behind.
    if (w > side_ || h > side_) return false;
    // The strict pass may open shelves; the loose pass then takes any existing shelf tall enough,
    // and only after both fail is a page added.
    for (bool loose : {false, true})
        for (auto& p : own_)
            if (PlaceIn(p, w, h, x, y, loose)) return page = p.id, true;
    auto fresh = std::make_unique<AtlasPage>();
    fresh->id = static_cast<int>(pages_.size());
    fresh->width = fresh->height = side_;
    fresh->pixels.assign(static_cast<std::size_t>(side_) * side_, 0);
    fresh->fontSize = px_;
    fresh->style = style_;
    pages_.push_back(std::move(fresh));
    own_.push_back({pages_.back()->id, {}, 0});
    if (!PlaceIn(own_.back(), w, h, x, y, false)) return false;
    page = own_.back().id;
    return true;
}

AtlasGlyph GlyphAtlas::Render(const FaceRef& ref, std::uint32_t glyph) {
    AtlasGlyph out;
    FT_Face face = ref.face->ft();
    // The face is shared between sizes, so px_ must be made active before each load.
    if (!ref.face->Activate(px_)) return out;
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) != 0) return out;
    FT_GlyphSlot slot = face->glyph;
    // Slant and weight change the outline, so both must precede FT_Render_Glyph.
    if (ref.synth & kSynthItalic) FT_GlyphSlot_Oblique(slot);
    if (ref.synth & kSynthBold) FT_GlyphSlot_Embolden(slot);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return out;
    const FT_Bitmap& bm = slot->bitmap;
    int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
    if (w <= 0 || h <= 0 || bm.pixel_mode != FT_PIXEL_MODE_GRAY) return out;
    int page = 0, x = 0, y = 0;
    if (!Place(w + kPad * 2, h + kPad * 2, page, x, y)) return out;
    AtlasPage& p = *pages_[page];
    x += kPad, y += kPad;
    for (int row = 0; row < h; ++row) {
        // With a negative pitch the top row is last in memory: for h = 3, row 0 reads memory row
        // 2.
        const unsigned char* src = bm.pitch >= 0 ? bm.buffer + row * bm.pitch : bm.buffer + (h - 1 - row) * -bm.pitch;
        std::memcpy(&p.pixels[static_cast<std::size_t>(y + row) * p.width + x], src, static_cast<std::size_t>(w));
    }
    Include(p.dirty, x, y, w, h);
    ++p.version;
    out.page = page;
    out.x = x, out.y = y, out.w = w, out.h = h;
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    return out;
}

}  // namespace engine
