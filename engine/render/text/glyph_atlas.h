#pragma once
// Glyph images of one pixel size and style, shelf-packed into fixed-size R8
// pages; a full atlas opens another page. Internal to the text module.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/text/font_library.h"
#include "engine/render/text/text.h"

namespace engine {

struct AtlasGlyph {
    int page = -1;  // -1: nothing to draw (a space, or a glyph that failed)
    int x = 0, y = 0, w = 0, h = 0;  // pixels in the page
    int left = 0, top = 0;           // image offset from the pen: right, and up from the baseline
};

class GlyphAtlas {
public:
    // Pages are created in `pages`, which owns them and gives them their ids.
    GlyphAtlas(int px, FontStyle style, std::vector<std::unique_ptr<AtlasPage>>& pages);

    // The glyph's image, rasterised on first use.
    const AtlasGlyph& Get(const FaceRef& face, std::uint32_t glyph);

    int pageSide() const { return side_; }

private:
    struct Shelf { int y, height, x; };
    struct PageState { int id; std::vector<Shelf> shelves; int nextY = 0; };
    bool Place(int w, int h, int& page, int& x, int& y);
    bool PlaceIn(PageState& p, int w, int h, int& x, int& y, bool loose);
    AtlasGlyph Render(const FaceRef& face, std::uint32_t glyph);

    int px_;
    FontStyle style_;
    int side_;
    std::vector<std::unique_ptr<AtlasPage>>& pages_;
    std::vector<PageState> own_;
    std::unordered_map<std::uint64_t, AtlasGlyph> glyphs_;
};

}  // namespace engine
