/*
 * Checks the parser that turns tagged text into shown characters with styles. Each shown character
 * refers to an entry in the style table and keeps its position in the source, so that layouts can
 * map glyphs back to what was typed. Recognised tags vanish, while unknown or malformed ones stay
 * as plain text. The parser starts from a base style, which relative sizes are worked out from and
 * closed tags return to.
 */
#include <gtest/gtest.h>

#include "engine/render/text/rich_text.h"
#include "engine/io/utf8.h"

using namespace engine;

namespace {

// Joins the code points that are left once the tags are gone, as UTF-8, for comparison with plain
// strings.
std::string Shown(const RichText& r) {
    std::u32string s;
    for (const auto& c : r.chars) s.push_back(c.cp);
    return Utf8Encode(s);
}

// Goes from character to style through the index the character holds; at() throws if fewer
// characters are shown than expected.
const RichStyle& StyleAt(const RichText& r, std::size_t i) { return r.styles[r.chars.at(i).style]; }

// Size 20 is the base for the relative sizes below: 150% gives 30 and +4 gives 24.
RichStyle Base() {
    RichStyle b;
    b.size = 20;
    b.color = Color::white();
    return b;
}

}  // namespace

TEST(RichText, KnownTagsAreRemovedAndUnknownOrMalformedOnesStay) {
    struct Case { const char* text; const char* shown; };
    const Case cases[] = {
        {"<b>bold</b>", "bold"},
        {"<i>x</i><color=red>y</color><size=10>z</size>", "xyz"},
        {"<B>x</B>", "x"},                                   // names are case-insensitive
        {"<color=\"#ff0000\">q</color>", "q"},              // quoted value
        {"<foo>bar</foo>", "<foo>bar</foo>"},                // unknown tag
        {"<color=banana>x</color>", "<color=banana>x"},      // bad colour: stays; the closer is dropped
        {"<color=#12345>x", "<color=#12345>x"},              // wrong digit count
        {"<size=abc>x", "<size=abc>x"},
        {"<size=0>x", "<size=0>x"},
        {"<size>x", "<size>x"},
        {"<b=1>x", "<b=1>x"},
        {"a < b > c", "a < b > c"},
        {"1<2", "1<2"},
        {"<<b>x", "<x"},                                     // a stray '<' before a real tag
        {"</b>x</color>", "x"},                              // closers with nothing open are dropped
        {"<b>", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Shown(ParseRichText(c.text, true, Base())), c.shown) << c.text;
    // With parsing switched off even a well-formed tag is ordinary text.
    EXPECT_EQ(Shown(ParseRichText("<b>x</b>", false, Base())), "<b>x</b>");
}

TEST(RichText, StylesNestAndUnclosedTagsRunToTheEnd) {
    // The shown letters run from a to j, so letter and index match: a is 0, f is 5 and j is 9.
    RichText r = ParseRichText("a<color=red>b<color=#0000ff>c</color>d</color>e<b>f<b>g</b>h</b>i<size=40>j", true, Base());
    ASSERT_EQ(Shown(r), "abcdefghij");
    EXPECT_EQ(StyleAt(r, 0).color, Color::white());
    EXPECT_EQ(StyleAt(r, 1).color, Color::red());
    EXPECT_EQ(StyleAt(r, 2).color, Color::blue());
    EXPECT_EQ(StyleAt(r, 3).color, Color::red());  // the inner closer restores the outer colour
    EXPECT_EQ(StyleAt(r, 4).color, Color::white());
    // f, g and h are bold: the inner closing tag ends the inner tag alone, so h stays bold until
    // the outer one closes.
    const bool bold[] = {false, false, false, false, false, true, true, true, false, false};
    for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(StyleAt(r, i).bold, bold[i]) << i;
    EXPECT_FLOAT_EQ(StyleAt(r, 8).size, 20);
    EXPECT_FLOAT_EQ(StyleAt(r, 9).size, 40);  // never closed
}

// Counted in characters, é is 0, the opening tag 1 to 3, 中 4, the closing tag 5 to 8 and z 9, ten
// in total. In bytes that is 2 + 3 + 3 + 4 + 1 = 13.
TEST(RichText, KeepsSourcePositionsOfShownCharacters) {
    RichText r = ParseRichText("é<b>中</b>z", true, Base());
    ASSERT_EQ(r.chars.size(), 3u);
    EXPECT_EQ(r.chars[0].charIndex, 0);
    EXPECT_EQ(r.chars[1].charIndex, 4);   // after "é<b>"
    EXPECT_EQ(r.chars[1].byteOffset, 5);  // é is two bytes
    EXPECT_EQ(r.chars[2].charIndex, 9);
    EXPECT_EQ(r.sourceChars, 10);
    EXPECT_EQ(r.sourceBytes, 13);
}

// A plain number replaces the base size, a sign adds to or subtracts from it, and a percentage
// scales it. The px suffix is accepted, and 9999 is held to the upper limit of 500.
TEST(RichText, SizeValues) {
    struct Case { const char* value; float size; };
    const Case cases[] = {{"14", 14}, {"12.5", 12.5f}, {"150%", 30}, {"+4", 24}, {"-5", 15}, {"18px", 18}, {"9999", 500}};
    for (const auto& c : cases) {
        std::string text = std::string("<size=") + c.value + ">x";
        RichText r = ParseRichText(text, true, Base());
        ASSERT_EQ(Shown(r), "x") << c.value;
        EXPECT_FLOAT_EQ(StyleAt(r, 0).size, c.size) << c.value;
    }
}

// Short forms double each digit, so the alpha 8 in #0f08 becomes 0x88 = 136. Names follow the web
// colours, where green is 128 and lime is the full 255.
TEST(RichText, ColourValues) {
    struct Case { const char* value; Color color; };
    const Case cases[] = {
        {"#ff0000", {1, 0, 0, 1}},      {"#00FF0080", {0, 1, 0, 128 / 255.0f}}, {"#f00", {1, 0, 0, 1}},
        {"#0f08", {0, 1, 0, 136 / 255.0f}}, {"lime", {0, 1, 0, 1}},          {"green", {0, 128 / 255.0f, 0, 1}},
        {"YELLOW", {1, 1, 0, 1}},       {"grey", {128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1}},
    };
    for (const auto& c : cases) {
        auto parsed = ParseRichColor(c.value);
        // Fatal, since the next line dereferences the result.
        ASSERT_TRUE(parsed) << c.value;
        EXPECT_EQ(*parsed, c.color) << c.value;
    }
    // Covers empty input, a lone hash, digits that are not hexadecimal, a wrong digit count, an
    // unknown name and functional notation.
    for (const char* bad : {"", "#", "#ggg", "#1234567", "redd", "rgb(1,0,0)"}) EXPECT_FALSE(ParseRichColor(bad)) << bad;
}
