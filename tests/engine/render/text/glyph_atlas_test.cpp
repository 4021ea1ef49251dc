/*
 * Draws glyphs of the CJK family into an atlas and checks where they land. GlyphAtlas takes a
 * resolved face and a glyph id, draws the glyph on first request into a page of the shared page
 * list, and returns its page and rectangle. The page version counts these drawings, which is how
 * the tests tell a repeated request from a new one.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/render/text/glyph_atlas.h"

using namespace engine;

namespace {

// Rectangles are half open, so touching is not overlapping: x 1 with width 10 ends where a
// neighbour at x 11 starts.
bool Overlap(const AtlasGlyph& a, const AtlasGlyph& b) {
    return a.page == b.page && a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

}  // namespace

// Enough CJK glyphs to fill several pages of a small size.
TEST(GlyphAtlas, ShelfPacksWithoutOverlapAndPagesWhenFull) {
    FontLibrary fonts;
    auto chain = SystemFontChain();
    ASSERT_EQ(chain.size(), 2u);
    ASSERT_TRUE(fonts.AddFamily(chain[1]));
    // Index 0 is the CJK family here, since it is the first one added to this library.
    FaceRef face = fonts.Resolve(0, 0);
    std::vector<std::unique_ptr<AtlasPage>> pages;
    GlyphAtlas atlas(16, FontStyle::Normal, pages);
    ASSERT_EQ(atlas.pageSide(), 256);

    std::vector<AtlasGlyph> placed;
    std::map<int, std::uint64_t> glyphsPerPage;
    // With cells of about 17 pixels a 256 pixel page holds roughly 15 x 15 = 225 glyphs, so 600 of
    // them need a third page.
    for (char32_t cp = 0x4E00; cp < 0x4E00 + 600; ++cp) {
        std::uint32_t id = FT_Get_Char_Index(face.face->ft(), cp);
        // FreeType returns 0 for a character the font lacks.
        ASSERT_NE(id, 0u);
        const AtlasGlyph& g = atlas.Get(face, id);
        ASSERT_GE(g.page, 0);
        // Together the four bounds keep a border of one texel free around the page.
        EXPECT_GE(g.x, 1);
        EXPECT_GE(g.y, 1);
        EXPECT_LE(g.x + g.w, 255);
        EXPECT_LE(g.y + g.h, 255);
        placed.push_back(g);
        ++glyphsPerPage[g.page];
    }
    EXPECT_GE(pages.size(), 3u);
    for (std::size_t i = 0; i < placed.size(); ++i)
        for (std::size_t j = i + 1; j < placed.size(); ++j)
            ASSERT_FALSE(Overlap(placed[i], placed[j])) << i << " and " << j;
    for (const auto& p : pages) {
        EXPECT_EQ(p->width, 256);
        EXPECT_EQ(p->version, glyphsPerPage[p->id]);  // one bump per glyph drawn into it
    }
    // A glyph asked for again is not drawn again, and keeps its place.
    std::uint32_t first = FT_Get_Char_Index(face.face->ft(), 0x4E00);
    // An unchanged version after the second request shows that nothing was drawn.
    std::uint64_t version = pages[0]->version;
    const AtlasGlyph& again = atlas.Get(face, first);
    EXPECT_EQ(again.page, placed[0].page);
    EXPECT_EQ(again.x, placed[0].x);
    EXPECT_EQ(again.y, placed[0].y);
    EXPECT_EQ(pages[0]->version, version);
}

TEST(GlyphAtlas, SyntheticStylesAreSeparateImagesAndSpacesHaveNone) {
    FontLibrary fonts;
    ASSERT_TRUE(fonts.AddFamily(SystemFontChain().at(1)));
    std::vector<std::unique_ptr<AtlasPage>> pages;
    GlyphAtlas atlas(24, FontStyle::Bold, pages);
    FaceRef regular = fonts.Resolve(0, 0), bold = fonts.Resolve(0, 1);
    ASSERT_EQ(bold.face, regular.face);  // WenQuanYi has no bold face
    EXPECT_EQ(bold.synth, kSynthBold);
    std::uint32_t id = FT_Get_Char_Index(regular.face->ft(), U'中');
    // Same face and glyph id, so the synthetic style alone has to keep the two images apart. Both
    // results are copies, which the later request cannot change.
    AtlasGlyph plain = atlas.Get(regular, id), thick = atlas.Get(bold, id);
    EXPECT_FALSE(plain.x == thick.x && plain.y == thick.y);
    EXPECT_GT(thick.w, plain.w);
    // A page of -1 marks a glyph without an image.
    EXPECT_EQ(atlas.Get(regular, FT_Get_Char_Index(regular.face->ft(), U' ')).page, -1);
}
