/*
 * Lays out text with TextSystem and checks the resulting lines, glyph quads, caret stops and atlas
 * pages. Expected values come from FreeType used directly, from positions counted in the source
 * string, or from a second layout with one setting changed. Character indices refer to the source
 * text, tags included, and y grows upwards from the lower edge of the box. Most cases share the
 * default system, while those that count pages or cached layouts build one of their own to start
 * from zero.
 */
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>

#include <unistd.h>

#include "engine/core/log.h"
#include "engine/render/text/text.h"
#include "engine/io/utf8.h"

using namespace engine;

namespace {

// The remaining settings keep their defaults, and the tests rely on two of them: long lines wrap
// and lines below the box are cut.
TextSettings Box(float w, float h, int size = 20) {
    TextSettings s;
    s.width = w;
    s.height = h;
    s.fontSize = size;
    return s;
}

// The width of 10 has no effect once horizontal overflow is on, so size.x is the natural width of
// the text. The height leaves room so that no line is cut.
TextSettings OneLine(int size = 20) {
    TextSettings s = Box(10, 1000, size);
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    return s;
}

// Gives the visual order from left to right. It sorts a copy, so the layout's own quads stay as
// they were.
std::vector<GlyphQuad> ByX(std::vector<GlyphQuad> q) {
    std::sort(q.begin(), q.end(), [](const GlyphQuad& a, const GlyphQuad& b) { return a.rect.x < b.rect.x; });
    return q;
}

// Returns null for a character without a quad, such as a space or part of a removed tag. The
// pointer leads into the layout and is valid while that lives.
const GlyphQuad* QuadOf(const TextLayout& l, int charIndex) {
    for (const auto& q : l.quads)
        if (q.charIndex == charIndex) return &q;
    return nullptr;
}

// The system font chain through FreeType alone, as a reference for widths.
class TextLayoutTest : public testing::Test {
protected:
    // Opens the faces once for the whole suite, in chain order, because FreeTypeWidth takes the
    // first face that has a character.
    static void SetUpTestSuite() {
        FT_Init_FreeType(&lib_);
        for (const auto& family : SystemFontChain()) {
            FT_Face face = nullptr;
            ASSERT_EQ(FT_New_Face(lib_, family.regular.c_str(), family.faceIndex, &face), 0) << family.regular;
            faces_.push_back(face);
        }
        ASSERT_EQ(faces_.size(), 2u) << "DejaVu Sans and WenQuanYi Micro Hei are needed";
    }
    static void TearDownTestSuite() {
        // The faces go before the library that owns them, and the list is emptied so that no
        // dangling handle remains.
        for (FT_Face f : faces_) FT_Done_Face(f);
        faces_.clear();
        FT_Done_FreeType(lib_);
    }

    // Sum of unhinted advances, each character from the first font that has it.
    static float FreeTypeWidth(std::u32string_view text, int px) {
        float sum = 0;
        for (char32_t c : text) {
            for (FT_Face f : faces_) {
                // Index 0 means this font lacks the character, so the next one in the chain is
                // tried. A character that no font has adds nothing to the sum.
                if (!FT_Get_Char_Index(f, c)) continue;
                FT_Set_Pixel_Sizes(f, 0, px);
                FT_Load_Char(f, c, FT_LOAD_NO_HINTING);
                // Advances are in 1/64 pixel: 832 stands for 13 pixels.
                sum += f->glyph->advance.x / 64.0f;
                break;
            }
        }
        return sum;
    }

    // Shared by the cases, so its cache and atlas pages carry over from one to the next.
    TextSystem& sys = TextSystem::Default();
    static inline FT_Library lib_ = nullptr;
    static inline std::vector<FT_Face> faces_;
};

}  // namespace

// For each script, checks which family draws it and that the width agrees with the plain sum of
// advances.
TEST_F(TextLayoutTest, EachScriptLaysOutAtItsFreeTypeWidthFromTheRightFont) {
    struct Case { const char* name; const char* text; const char* font; };
    const Case cases[] = {
        {"Latin", "The quick brown fox jumps", "DejaVu Sans"},
        {"Cyrillic", "Съешь же ещё этих мягких", "DejaVu Sans"},
        {"Greek", "Ξεσκεπάζω την ψυχοφθόρα", "DejaVu Sans"},
        {"Arabic", "مرحبا بالعالم", "DejaVu Sans"},
        {"Chinese", "我能吞下玻璃而不伤身体", "WenQuanYi Micro Hei"},
        {"Japanese", "私はガラスを食べられます", "WenQuanYi Micro Hei"},
        {"Korean", "한국어입니다", "WenQuanYi Micro Hei"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto layout = sys.Layout(c.text, OneLine(24));
        ASSERT_FALSE(layout->quads.empty());
        // Checked for each quad, so a single glyph from the wrong family fails the case.
        for (const auto& q : layout->quads) EXPECT_EQ(sys.FontName(q.font), c.font);
        // Arabic through FreeType needs its joined forms; kerning moves Latin a little.
        std::u32string reference = Utf8Decode(ShapeArabic(c.text));
        float expected = FreeTypeWidth(reference, 24);
        // The tolerance is relative: a line of 300 pixels may differ by 3.
        EXPECT_NEAR(layout->size.x, expected, expected * 0.01f);
        EXPECT_EQ(layout->lines.size(), 1u);
    }
}

TEST_F(TextLayoutTest, FallbackChainTakesEachGlyphFromTheFirstFontThatHasIt) {
    auto layout = sys.Layout("ab中文cd", OneLine());
    // Keyed by source index, so the order in which the quads come does not matter.
    std::map<int, std::string> fontOf;
    for (const auto& q : layout->quads) fontOf[q.charIndex] = sys.FontName(q.font);
    EXPECT_EQ(fontOf, (std::map<int, std::string>{{0, "DejaVu Sans"},
                                                   {1, "DejaVu Sans"},
                                                   {2, "WenQuanYi Micro Hei"},
                                                   {3, "WenQuanYi Micro Hei"},
                                                   {4, "DejaVu Sans"},
                                                   {5, "DejaVu Sans"}}));
    // A CJK character fills a square of the font size, while a Latin i is narrow. A layout that
    // gave both the same advance would fail the comparison.
    float cjk = sys.Layout("中", OneLine())->size.x, latinI = sys.Layout("i", OneLine())->size.x;
    EXPECT_GT(latinI, 0.0f);
    EXPECT_GT(cjk, latinI * 2);
}

// The lower-case, hyphenated spelling still finds its family, so names are matched without regard
// to case or to hyphens in place of spaces. An unknown name falls back to the start of the chain.
TEST_F(TextLayoutTest, ATextDrawsInTheFamilyItNamesAndTakesWhatItLacksFromTheChain) {
    struct Case {
        const char* font;
        const char* text;
        std::vector<std::string> fonts;  // per character, logical order
    } cases[] = {
        {"", "ab", {"DejaVu Sans", "DejaVu Sans"}},
        {"DejaVuSans", "ab", {"DejaVu Sans", "DejaVu Sans"}},
        {"WenQuanYi Micro Hei", "ab", {"WenQuanYi Micro Hei", "WenQuanYi Micro Hei"}},
        {"wenquanyi-micro-hei", "a1", {"WenQuanYi Micro Hei", "WenQuanYi Micro Hei"}},
        // Arabic is not in WenQuanYi: the chain's first family draws it.
        {"WenQuanYi Micro Hei", "a\u0628", {"WenQuanYi Micro Hei", "DejaVu Sans"}},
        {"No Such Font", "ab", {"DejaVu Sans", "DejaVu Sans"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.font);
        TextSettings settings = OneLine();
        settings.font = c.font;
        auto layout = sys.Layout(c.text, settings);
        // One slot per character: a character without a quad leaves its slot empty and fails the
        // comparison, and at() throws on an index past the text.
        std::vector<std::string> fonts(c.fonts.size());
        for (const auto& q : layout->quads) fonts.at(q.charIndex) = sys.FontName(q.font);
        EXPECT_EQ(fonts, c.fonts);
    }
    // Looking up a name reports an unknown family with -1, although a layout that names it still
    // draws.
    EXPECT_EQ(sys.FontIndex("No Such Font"), -1);
    // The named family's own advances: the same text measures differently.
    TextSettings wqy = OneLine();
    wqy.font = "WenQuanYi Micro Hei";
    EXPECT_GT(std::fabs(sys.Layout("Flashlight", wqy)->size.x - sys.Layout("Flashlight", OneLine())->size.x), 1.0f);
}

TEST_F(TextLayoutTest, ArabicComesOutJoinedInVisualOrder) {
    const std::u32string word = U"مرحبا";  // every letter joins a neighbour
    auto layout = sys.Layout(Utf8Encode(word), OneLine());
    auto quads = ByX(layout->quads);
    ASSERT_EQ(quads.size(), word.size());
    // With five letters the leftmost quad belongs to character 4 and the rightmost to character 0.
    for (std::size_t i = 0; i < quads.size(); ++i)
        EXPECT_EQ(quads[i].charIndex, static_cast<int>(word.size() - 1 - i)) << "leftmost is the last letter";
    for (std::size_t i = 0; i < word.size(); ++i) {
        // A letter laid out alone takes its isolated form, so a different glyph inside the word
        // proves that it was joined.
        auto alone = sys.Layout(Utf8Encode(word.substr(i, 1)), OneLine());
        ASSERT_EQ(alone->quads.size(), 1u);
        EXPECT_NE(QuadOf(*layout, static_cast<int>(i))->glyph, alone->quads[0].glyph) << "letter " << i << " joined";
    }
    // Text shaped beforehand into presentation forms lays out the same way.
    auto preshaped = sys.Layout(ShapeArabic(Utf8Encode(word)), OneLine());
    EXPECT_NEAR(preshaped->size.x, layout->size.x, 0.5f);
    auto pq = ByX(preshaped->quads);
    ASSERT_EQ(pq.size(), quads.size());
    for (std::size_t i = 0; i < pq.size(); ++i) EXPECT_EQ(pq[i].charIndex, quads[i].charIndex);
}

TEST_F(TextLayoutTest, MixedDirectionsFollowTheParagraphDirection) {
    // Left-to-right paragraph: Latin, the Arabic word reversed, Latin.
    auto ltr = sys.Layout("ab مرحبا cd", OneLine());
    std::vector<int> order;
    for (const auto& q : ByX(ltr->quads)) order.push_back(q.charIndex);
    // The Arabic word is characters 3 to 7 and appears reversed. The spaces at 2 and 8 are missing
    // because they have no quad.
    EXPECT_EQ(order, (std::vector<int>{0, 1, 7, 6, 5, 4, 3, 9, 10}));
    // Digits after Arabic letters are Arabic numbers: they join the right-to-left
    // run (drawn to its left) but keep their own order.
    auto digits = sys.Layout("ab مرحبا 12", OneLine());
    order.clear();
    for (const auto& q : ByX(digits->quads)) order.push_back(q.charIndex);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 9, 10, 7, 6, 5, 4, 3}));
    // A paragraph that starts with Arabic runs right to left: the Latin word sits on the left.
    auto rtl = sys.Layout("مرحبا ab", OneLine());
    order.clear();
    for (const auto& q : ByX(rtl->quads)) order.push_back(q.charIndex);
    // The Arabic letters are 0 to 4, the space is 5 and the Latin word is 6 and 7, which keeps its
    // own order.
    EXPECT_EQ(order, (std::vector<int>{6, 7, 4, 3, 2, 1, 0}));
    // Brackets mirror inside right-to-left text: the one drawn leftmost opens to the left visually.
    auto mirrored = sys.Layout("(مرحبا)", OneLine());
    auto mq = ByX(mirrored->quads);
    ASSERT_EQ(mq.size(), 7u);
    // Character 6 is the closing bracket, the last one in the source and so the leftmost in a
    // right-to-left line.
    EXPECT_EQ(mq.front().charIndex, 6);
    // Alone, the bracket is laid out left to right and keeps its shape, which gives the glyph to
    // compare with.
    auto paren = sys.Layout("(", OneLine());
    EXPECT_EQ(mq.front().glyph, paren->quads[0].glyph);  // ')' at the left shows as '('
}

TEST_F(TextLayoutTest, RichTextStylesTheRightGlyphsAndLeavesUnknownTagsAsText) {
    TextSettings s = OneLine(20);
    s.color = Color::gray();
    // Indices count the tags: a is 0, the 11 characters of the colour tag put b at 12, and c
    // follows at 30. The unknown tag takes 38 to 42, which leaves d at 43.
    auto layout = sys.Layout("a<color=red>b</color><size=40>c</size><foo>d", s);
    const GlyphQuad* a = QuadOf(*layout, 0);
    const GlyphQuad* b = QuadOf(*layout, 12);
    const GlyphQuad* c = QuadOf(*layout, 30);
    ASSERT_TRUE(a && b && c);
    // Text outside a colour tag takes the colour from the settings, and so does c, whose tag
    // changes the size alone.
    EXPECT_EQ(a->color, Color::gray());
    EXPECT_EQ(b->color, Color::red());
    EXPECT_EQ(c->color, Color::gray());
    auto plainC = sys.Layout("c", OneLine(20));
    // Size 40 against 20 doubles the height; the margin covers glyph images being whole pixels.
    EXPECT_NEAR(c->rect.height, plainC->quads[0].rect.height * 2, 2.0f);
    // "<foo>" is drawn, character by character, then "d".
    std::vector<int> shown;
    for (const auto& q : layout->quads)
        if (q.charIndex >= 38) shown.push_back(q.charIndex);
    EXPECT_EQ(shown, (std::vector<int>{38, 39, 40, 41, 42, 43}));
    // An unknown tag must measure the same as when tags are not parsed, so it may not influence
    // style or spacing.
    EXPECT_EQ(sys.Layout("x<foo>", OneLine())->size.x, sys.Layout("x<foo>", [] {
        TextSettings p = OneLine();
        p.richText = false;
        return p;
    }())->size.x);

    // Bold and italic come from their own atlases; bold is wider, also where it is synthetic.
    for (const char* letter : {"x", "中"}) {
        SCOPED_TRACE(letter);
        std::string t = std::string(letter) + "<b>" + letter + "</b><i>" + letter + "</i>";
        auto styled = sys.Layout(t, OneLine(20));
        // Fatal, since the quads are indexed below, one for each of the three styles.
        ASSERT_EQ(styled->quads.size(), 3u);
        EXPECT_EQ(sys.Page(styled->quads[0].page).style, FontStyle::Normal);
        EXPECT_EQ(sys.Page(styled->quads[1].page).style, FontStyle::Bold);
        EXPECT_EQ(sys.Page(styled->quads[2].page).style, FontStyle::Italic);
        float regular = sys.Layout(letter, OneLine(20))->size.x;
        float bold = sys.Layout(std::string("<b>") + letter + "</b>", OneLine(20))->size.x;
        // Compares advances, which must grow with the bold style and not just the drawn image.
        EXPECT_GT(bold, regular);
    }
}

TEST_F(TextLayoutTest, WrapsAtSpacesWithinTheWidth) {
    const std::string text = "alpha beta gamma delta epsilon zeta eta theta";
    auto layout = sys.Layout(text, Box(150, 1000));
    ASSERT_GT(layout->lines.size(), 2u);
    EXPECT_FALSE(layout->brokeWord);
    std::string rebuilt;
    // The spaces at a break stay at the end of their line. The pieces therefore join up to the
    // source without gaps, and a new line starts right after a space.
    for (const auto& line : layout->lines) {
        EXPECT_LE(line.width, 150.0f);
        EXPECT_TRUE(line.firstChar == 0 || text[line.firstChar - 1] == ' ') << "line starts a word";
        std::string piece = text.substr(line.firstChar, line.endChar - line.firstChar);
        // Each line holds as many words as fit: the next word would not.
        if (line.endChar < static_cast<int>(text.size())) {
            // endChar is the start of the next word, so the search finds that word's end, or
            // nothing if it is the last. The line plus this word must exceed 150.
            std::size_t next = text.find(' ', line.endChar);
            std::string longer = text.substr(line.firstChar, (next == std::string::npos ? text.size() : next) - line.firstChar);
            EXPECT_GT(sys.Layout(longer, OneLine())->size.x, 150.0f) << longer;
        }
        rebuilt += piece;
    }
    EXPECT_EQ(rebuilt, text);
    // Overflow keeps one line.
    TextSettings over = Box(150, 1000);
    over.horizontalOverflow = HorizontalWrapMode::Overflow;
    EXPECT_EQ(sys.Layout(text, over)->lines.size(), 1u);
}

TEST_F(TextLayoutTest, WrapsWordsLongerThanTheLineAndCjkBetweenCharacters) {
    // With no space to break at, the word is split between characters and brokeWord reports it.
    auto longWord = sys.Layout("Supercalifragilisticexpialidocious", Box(100, 1000));
    EXPECT_TRUE(longWord->brokeWord);
    EXPECT_GT(longWord->lines.size(), 2u);
    for (const auto& line : longWord->lines) EXPECT_LE(line.width, 100.0f);

    // CJK characters are 20 px wide at size 20: five to a 100 px line, but a
    // line never starts with "。", so the fifth moves down with it.
    auto cjk = sys.Layout("一二三四五。六七", Box(100, 1000));
    // A break between CJK characters is an ordinary one and does not count as a broken word.
    EXPECT_FALSE(cjk->brokeWord);
    ASSERT_EQ(cjk->lines.size(), 2u);
    // The first line keeps characters 0 to 3. The second gets the fifth, the full stop and two
    // more, five in total without a break.
    EXPECT_EQ(cjk->lines[0].endChar, 4);
    auto plain = sys.Layout("一二三四五六七八", Box(100, 1000));
    ASSERT_EQ(plain->lines.size(), 2u);
    EXPECT_EQ(plain->lines[0].endChar, 5);
}

TEST_F(TextLayoutTest, LineBreaksStartNewLines) {
    // The pair \r\n at 3 and 4 is one break, so c starts a line at 5. The final \n at 6 opens an
    // empty line at 7, one past the last character.
    auto layout = sys.Layout("a\nb\r\nc\n", Box(500, 1000));
    ASSERT_EQ(layout->lines.size(), 4u);
    const int first[] = {0, 2, 5, 7};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(layout->lines[i].firstChar, first[i]);
    // Baselines fall from line to line because y grows upwards.
    for (int i = 1; i < 4; ++i) EXPECT_LT(layout->lines[i].baseline, layout->lines[i - 1].baseline);
    EXPECT_EQ(layout->quads.size(), 3u);
    // The caret after a final line break stands on the empty last line.
    EXPECT_EQ(layout->carets.back().line, 3);
    EXPECT_FLOAT_EQ(layout->carets.back().x, 0.0f);

    TextSettings spaced = Box(500, 1000);
    spaced.lineSpacing = 2;
    auto wide = sys.Layout("a\nb", spaced), narrow = sys.Layout("a\nb", Box(500, 1000));
    float gapWide = wide->lines[0].baseline - wide->lines[1].baseline;
    float gapNarrow = narrow->lines[0].baseline - narrow->lines[1].baseline;
    // lineSpacing multiplies the distance between baselines, so 2 doubles it.
    EXPECT_NEAR(gapWide, gapNarrow * 2, 0.01f);
}

// The search runs from 6 to 40, and this text has to end strictly in between, so that the box
// decides the size and not one of the limits.
TEST_F(TextLayoutTest, BestFitPicksTheLargestSizeThatFits) {
    const std::string text = "The flashlight flickers. Something moves behind the door at the end of the hall.";
    TextSettings s = Box(200, 60);
    s.resizeTextForBestFit = true;
    s.resizeTextMinSize = 6;
    s.resizeTextMaxSize = 40;
    auto fit = sys.Layout(text, s);
    EXPECT_GT(fit->fontSize, 6);
    EXPECT_LT(fit->fontSize, 40);
    EXPECT_LE(fit->size.y, 60.0f);
    EXPECT_FALSE(fit->truncated);
    EXPECT_FALSE(fit->brokeWord);
    // A size fails if the text gets too high or if a word has to be split, so either is enough to
    // show that the size found was the largest.
    auto bigger = sys.Layout(text, Box(200, 60, fit->fontSize + 1));
    EXPECT_TRUE(bigger->size.y > 60.0f || bigger->brokeWord) << "one size up would not fit";
    // Quads are drawn at the size found.
    auto same = sys.Layout(text, Box(200, 60, fit->fontSize));
    EXPECT_EQ(same->quads.size(), fit->quads.size());
    // The last quad depends on the lines and advances before it, so comparing it covers the rest
    // of the text.
    EXPECT_EQ(same->quads.back().rect, fit->quads.back().rect);

    // A short text stops at the maximum even though the box has room for more.
    EXPECT_EQ(sys.Layout("Hi", s)->fontSize, 40);
    std::string huge(2000, 'w');
    // When even the minimum does not fit, the minimum is used.
    EXPECT_EQ(sys.Layout(huge, s)->fontSize, 6);

    // Size tags scale with the size found.
    TextSettings big = Box(1000, 1000, 10);
    big.resizeTextForBestFit = true;
    big.resizeTextMaxSize = 30;
    // The size found is 30 for a base of 10, a factor of 3, so the tag's 20 becomes 60, still
    // twice its neighbour. The second c is character 10, after a nine-character tag.
    auto scaled = sys.Layout("c<size=20>c</size>", big);
    EXPECT_EQ(scaled->fontSize, 30);
    const GlyphQuad *small = QuadOf(*scaled, 0), *large = QuadOf(*scaled, 10);
    ASSERT_TRUE(small && large);
    EXPECT_NEAR(large->rect.height, small->rect.height * 2, 2.0f);
}

TEST_F(TextLayoutTest, AlignmentPlacesTheBlockInTheRect) {
    const float W = 300, H = 200;
    // The default alignment is the upper left, so this layout gives the text's width and height as
    // well as the positions that the others are compared with.
    auto ref = sys.Layout("Hello", Box(W, H));
    const float w = ref->size.x, h = ref->size.y;
    struct Case { TextAnchor anchor; float left, top; };
    // The top edge is H for upper, h for lower and (H + h) / 2 for middle anchors: in a box 200
    // high, a text of height 24 centred has its top at 112.
    const Case cases[] = {
        {TextAnchor::UpperLeft, 0, H},                 {TextAnchor::UpperCenter, (W - w) / 2, H},
        {TextAnchor::UpperRight, W - w, H},            {TextAnchor::MiddleLeft, 0, (H + h) / 2},
        {TextAnchor::MiddleCenter, (W - w) / 2, (H + h) / 2}, {TextAnchor::MiddleRight, W - w, (H + h) / 2},
        {TextAnchor::LowerLeft, 0, h},                 {TextAnchor::LowerCenter, (W - w) / 2, h},
        {TextAnchor::LowerRight, W - w, h},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.anchor));
        TextSettings s = Box(W, H);
        s.alignment = c.anchor;
        auto layout = sys.Layout("Hello", s);
        EXPECT_NEAR(layout->lines[0].left, c.left, 0.01f);
        EXPECT_NEAR(layout->lines[0].top, c.top, 0.01f);
        ASSERT_EQ(layout->quads.size(), ref->quads.size());
        // Compared with the upper left layout, because a glyph's image does not start exactly at
        // the edge of its line.
        EXPECT_NEAR(layout->quads[0].rect.x - ref->quads[0].rect.x, c.left, 1.0f);
        EXPECT_NEAR(layout->quads[0].rect.y - ref->quads[0].rect.y, c.top - H, 1.0f);
    }
    // Each line aligns on its own; trailing spaces of a wrapped line do not count.
    TextSettings right = Box(120, 500);
    right.alignment = TextAnchor::UpperRight;
    const std::string words = "one two three four five";
    auto wrapped = sys.Layout(words, right);
    ASSERT_GT(wrapped->lines.size(), 2u);
    for (const auto& line : wrapped->lines) {
        // Steps back over the trailing spaces, since the caret after the last visible letter is
        // the one that must touch the right edge.
        int end = line.endChar;
        while (end > line.firstChar && words[end - 1] == ' ') --end;
        EXPECT_NEAR(wrapped->Caret(end).x, 120.0f, 0.01f) << "the last word ends at the right edge";
        EXPECT_NEAR(line.left + line.width, 120.0f, 0.01f);
    }
}

// Two lines at size 20 fit into a height of 50 and a third does not, so three of the five are cut.
TEST_F(TextLayoutTest, TruncateDropsLinesBelowTheRectAndOverflowKeepsThem) {
    const std::string text = "a\nb\nc\nd\ne";
    auto truncated = sys.Layout(text, Box(100, 50));
    EXPECT_TRUE(truncated->truncated);
    int visible = 0;
    for (const auto& l : truncated->lines) {
        visible += l.visible;
        if (l.visible) {
            // The lower edge of the box is y 0, and a visible line may pass it by no more than
            // rounding.
            EXPECT_GE(l.bottom, -0.01f);
        }
    }
    EXPECT_EQ(visible, 2);
    EXPECT_EQ(truncated->quads.size(), 2u);
    // Lines that are cut stay in the list, marked as not visible; they just get no quads.
    EXPECT_EQ(truncated->lines.size(), 5u);
    TextSettings over = Box(100, 50);
    over.verticalOverflow = VerticalWrapMode::Overflow;
    auto all = sys.Layout(text, over);
    EXPECT_FALSE(all->truncated);
    EXPECT_EQ(all->quads.size(), 5u);
    EXPECT_FLOAT_EQ(all->size.y, truncated->size.y);  // the measured size is the whole text
}

TEST_F(TextLayoutTest, CaretStopsAndHitTesting) {
    auto layout = sys.Layout("Hello world", Box(500, 100));
    const auto& carets = layout->carets;
    // There is one stop before each of the 11 characters and one after the last.
    ASSERT_EQ(carets.size(), 12u);
    EXPECT_FLOAT_EQ(carets.front().x, 0.0f);
    EXPECT_NEAR(carets.back().x, layout->size.x, 0.01f);
    for (std::size_t i = 1; i < carets.size(); ++i) {
        EXPECT_GT(carets[i].x, carets[i - 1].x);
        EXPECT_EQ(carets[i].charIndex, static_cast<int>(i));
    }
    float y = (carets[0].top + carets[0].bottom) / 2;
    for (int i = 0; i < 11; ++i) {
        float x0 = carets[i].x, x1 = carets[i + 1].x;
        // The nearer stop wins: between stops at 0 and 10, x 3 gives the left one and x 7 the
        // right one.
        EXPECT_EQ(layout->HitTest({x0 + (x1 - x0) * 0.3f, y}), i);
        EXPECT_EQ(layout->HitTest({x0 + (x1 - x0) * 0.7f, y}), i + 1);
    }
    // Points outside the text are drawn to the nearest end of the line.
    EXPECT_EQ(layout->HitTest({-50, y}), 0);
    EXPECT_EQ(layout->HitTest({1000, y}), 11);
    EXPECT_EQ(layout->HitTest({1000, -1000}), 11);  // below the text: its last line

    // Lines, and byte offsets of multi-byte characters.
    auto multi = sys.Layout("é中\nxy", Box(500, 100));
    std::vector<int> bytes, lines;
    for (const auto& c : multi->carets) bytes.push_back(c.byteOffset), lines.push_back(c.line);
    EXPECT_EQ(bytes, (std::vector<int>{0, 2, 5, 6, 7, 8}));
    EXPECT_EQ(lines, (std::vector<int>{0, 0, 0, 1, 1, 1}));
    float y2 = (multi->lines[1].top + multi->lines[1].bottom) / 2;
    // A point far to the right stays on its own line, whose end is stop 5. To the left the line
    // starts at 3, not at 0.
    EXPECT_EQ(multi->HitTest({1000, y2}), 5);
    EXPECT_EQ(multi->HitTest({-5, y2}), 3);
    EXPECT_EQ(multi->Caret(4).x, multi->carets[4].x);

    // Right to left: the first caret is at the right edge.
    auto rtl = sys.Layout("مرحبا", Box(500, 100));
    ASSERT_EQ(rtl->carets.size(), 6u);
    for (std::size_t i = 1; i < rtl->carets.size(); ++i) EXPECT_LT(rtl->carets[i].x, rtl->carets[i - 1].x);
    EXPECT_NEAR(rtl->carets.front().x, rtl->size.x, 0.01f);
    // Beyond the right edge lies the start of right-to-left text, so the first character is hit.
    EXPECT_EQ(rtl->HitTest({rtl->size.x + 10, rtl->carets[0].bottom + 1}), 0);

    // Tags are not caret stops; the stops keep the source indices.
    auto rich = sys.Layout("<b>ab</b>", Box(500, 100));
    std::vector<int> indices;
    for (const auto& c : rich->carets) indices.push_back(c.charIndex);
    // a and b are characters 3 and 4; the last stop stands at the end of the source, after the
    // closing tag.
    EXPECT_EQ(indices, (std::vector<int>{3, 4, 9}));
    // An index inside a removed tag resolves to a real stop, here the one before a.
    EXPECT_EQ(rich->Caret(0).charIndex, 3);

    auto empty = sys.Layout("", Box(500, 100));
    // Empty text still has one line and one stop with a height, so a caret can be drawn and hit
    // testing has a result.
    ASSERT_EQ(empty->carets.size(), 1u);
    EXPECT_EQ(empty->lines.size(), 1u);
    EXPECT_GT(empty->carets[0].top, empty->carets[0].bottom);
    EXPECT_EQ(empty->HitTest({10, 10}), 0);
}

TEST_F(TextLayoutTest, PreferredSizes) {
    const std::string text = "alpha beta gamma delta";
    float unwrapped = sys.Layout(text, OneLine())->size.x;
    // The preferred width ignores the box's 50, as it asks how wide the text is without wrapping.
    EXPECT_FLOAT_EQ(sys.PreferredWidth(text, Box(50, 10)), unwrapped);
    float oneLine = sys.PreferredHeight("alpha", Box(500, 10));
    float narrow = sys.PreferredHeight(text, Box(80, 10));
    EXPECT_GT(oneLine, 0.0f);
    EXPECT_GT(narrow, oneLine * 2);
    // The preferred height wraps at the box's width but ignores its height: a box 10 high gives
    // the same result as one 1000 high.
    EXPECT_FLOAT_EQ(narrow, sys.Layout(text, Box(80, 1000))->size.y);
}

TEST_F(TextLayoutTest, LayoutsAreCachedByTextAndSettings) {
    // A system of its own, so that the number of cached layouts starts at zero.
    TextSystem local;
    auto a = local.Layout("cache me", Box(100, 100));
    // Compares pointers: a cache hit returns the same object, not an equal one.
    EXPECT_EQ(local.Layout("cache me", Box(100, 100)), a);
    EXPECT_NE(local.Layout("cache me", Box(101, 100)), a);
    TextSettings red = Box(100, 100);
    red.color = Color::red();
    EXPECT_NE(local.Layout("cache me", red), a);
    EXPECT_NE(local.Layout("cache me!", Box(100, 100)), a);
    // One entry each for the first layout, the wider box, the red colour and the other text; the
    // repeated request added none.
    EXPECT_EQ(local.CachedLayouts(), 4u);

    local.SetCacheCapacity(2);
    // Lowering the capacity evicts at once, without waiting for the next layout.
    EXPECT_EQ(local.CachedLayouts(), 2u);
    auto b = local.Layout("b", Box(100, 100));
    auto c = local.Layout("c", Box(100, 100));
    // Without this request b would be the oldest entry, and the next layout would evict it in
    // place of c.
    EXPECT_EQ(local.Layout("b", Box(100, 100)), b);  // b is now the newest
    local.Layout("d", Box(100, 100));               // evicts c
    EXPECT_EQ(local.Layout("b", Box(100, 100)), b);
    // The old layout is still held, so its address cannot be reused and a different pointer proves
    // a new layout.
    EXPECT_NE(local.Layout("c", Box(100, 100)), c);
    EXPECT_EQ(c->quads.size(), 1u);  // a held layout outlives its eviction
    local.ClearCache();
    EXPECT_EQ(local.CachedLayouts(), 0u);
}

TEST_F(TextLayoutTest, AtlasPagesHoldTheGlyphsAndReportChanges) {
    TextSystem local;
    // Pages are created on demand, when the first glyph is drawn.
    EXPECT_EQ(local.PageCount(), 0);
    auto layout = local.Layout("Abc", Box(200, 100));
    ASSERT_EQ(local.PageCount(), 1);
    const AtlasPage& page = local.Page(0);
    // One element per pixel, rows without padding, which the index y * width + x below depends on.
    EXPECT_EQ(page.pixels.size(), static_cast<std::size_t>(page.width) * page.height);
    EXPECT_EQ(page.fontSize, 20);
    std::uint64_t version = page.version;
    EXPECT_GT(version, 0u);
    EXPECT_GT(page.dirty.width, 0);
    for (const auto& q : layout->quads) {
        EXPECT_EQ(q.page, 0);
        EXPECT_GE(q.uv.x, 0.0f);
        EXPECT_GE(q.uv.y, 0.0f);
        EXPECT_LE(q.uv.x + q.uv.width, 1.0f);
        EXPECT_LE(q.uv.y + q.uv.height, 1.0f);
        // Texture and quad sizes agree in pixels, so a glyph is drawn one to one and not rescaled.
        EXPECT_NEAR(q.uv.width * page.width, q.rect.width, 1e-3f);
        EXPECT_NEAR(q.uv.height * page.height, q.rect.height, 1e-3f);
        // The glyph's texels hold ink, inside the dirty rect.
        int x0 = static_cast<int>(std::lround(q.uv.x * page.width)), y0 = static_cast<int>(std::lround(q.uv.y * page.height));
        // Adds up the glyph's pixel values; a sum of zero would mean that the quad points at an
        // empty part of the page.
        int ink = 0;
        for (int y = y0; y < y0 + static_cast<int>(q.rect.height); ++y)
            for (int x = x0; x < x0 + static_cast<int>(q.rect.width); ++x) ink += page.pixels[y * page.width + x];
        EXPECT_GT(ink, 0);
        EXPECT_GE(x0, page.dirty.x);
        EXPECT_LE(y0 + q.rect.height, page.dirty.y + page.dirty.height);
    }
    // Marking a page as uploaded empties the dirty rectangle but leaves the version, which counts
    // drawing.
    local.MarkPageUploaded(0);
    EXPECT_EQ(local.Page(0).dirty.width, 0);
    // The text differs, so it is the atlas that recognises the three glyphs, not the layout cache.
    local.LayoutUncached("cbA", Box(200, 100));  // the same glyphs: nothing new
    EXPECT_EQ(local.Page(0).version, version);
    EXPECT_EQ(local.Page(0).dirty.width, 0);
    local.Layout("xyz", Box(200, 100));
    EXPECT_GT(local.Page(0).version, version);
    EXPECT_GT(local.Page(0).dirty.width, 0);
    // Another size or style gets an atlas of its own.
    int size40 = local.Layout("A", Box(200, 100, 40))->quads[0].page;
    int bold = local.Layout("<b>A</b>", Box(200, 100))->quads[0].page;
    EXPECT_NE(size40, 0);
    EXPECT_NE(bold, 0);
    EXPECT_NE(size40, bold);
    EXPECT_EQ(local.Page(size40).fontSize, 40);
    EXPECT_EQ(local.Page(bold).style, FontStyle::Bold);
    EXPECT_EQ(local.Page(99).pixels.size(), 0u);  // an unknown id reads as an empty page
}

TEST_F(TextLayoutTest, OutOfRangeSettingsGiveFinitePositions) {
    struct Case { float width, height, spacing; int size; int usedSize; };
    const float nan = std::nanf(""), inf = INFINITY;
    // Sizes are held between 1 and 500, so 0 and -7 become 1 and 100000 becomes 500.
    const Case cases[] = {
        {nan, nan, nan, 20, 20}, {inf, -inf, inf, 20, 20}, {-100, -100, 1, 20, 20},
        {200, 200, 1, 0, 1},     {200, 200, 1, -7, 1},     {200, 200, 1, 100000, 500},
    };
    for (const auto& c : cases) {
        TextSettings s = Box(c.width, c.height, c.size);
        s.lineSpacing = c.spacing;
        // Without vertical overflow, a negative or undefined height could cut the lines, and there
        // would be no quads to check.
        s.verticalOverflow = VerticalWrapMode::Overflow;
        auto layout = sys.LayoutUncached("two words\nand more", s);
        EXPECT_EQ(layout.fontSize, c.usedSize);
        EXPECT_FALSE(layout.quads.empty());
        for (const auto& q : layout.quads) {
            EXPECT_TRUE(std::isfinite(q.rect.x) && std::isfinite(q.rect.y)) << c.width << " " << c.spacing;
        }
        for (const auto& k : layout.carets) EXPECT_TRUE(std::isfinite(k.x) && std::isfinite(k.top));
    }
}

TEST(TextFonts, MissingOrDamagedFontsAreReportedAndTextStillLaysOut) {
    // Has to exist before the systems below are built, so that it catches what they log while
    // loading fonts.
    LogCapture log;
    namespace fs = std::filesystem;
    fs::path bad = fs::temp_directory_path() / ("yuvo_bad_font_" + std::to_string(::getpid()) + ".ttf");
    {
        std::ofstream out(bad, std::ios::binary);
        out << "this is not a font";
    }
    {
        // A chain whose one family has an unreadable file, which leaves the system without fonts.
        TextSystem none(std::vector<FontFamilyFiles>{{"Broken", bad.string(), "", "", "", 0}});
        EXPECT_EQ(none.FontCount(), 0);
        EXPECT_TRUE(log.Contains("[Text] font file cannot be read: " + bad.string()));
        auto layout = none.Layout("abc", Box(100, 100));
        EXPECT_TRUE(layout->quads.empty());
        // Caret stops do not depend on fonts: three characters still give four stops.
        EXPECT_EQ(layout->carets.size(), 4u);
        none.Layout("def", Box(100, 100));
        // Two different texts were laid out, yet the message appears once, so it is not repeated
        // per layout.
        EXPECT_EQ(log.Count("[Text] no fonts: text is not drawn"), 1);
    }
    {
        // A broken family is skipped; the rest of the chain works.
        auto chain = SystemFontChain();
        chain.insert(chain.begin(), FontFamilyFiles{"Broken", bad.string(), "", "", "", 0});
        TextSystem rest(chain);
        EXPECT_EQ(rest.FontCount(), 2);
        // A family that fails to load takes no index, so the next one becomes font 0.
        EXPECT_EQ(rest.FontName(0), "DejaVu Sans");
        EXPECT_EQ(rest.Layout("ab中", Box(100, 100))->quads.size(), 3u);
    }
    // Removed at the end, when both systems that were given the path are gone.
    fs::remove(bad);
}
