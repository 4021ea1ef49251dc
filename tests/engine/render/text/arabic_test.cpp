#include <gtest/gtest.h>

#include "engine/render/text/text.h"
#include "engine/io/utf8.h"

using namespace engine;

TEST(ShapeArabic, LettersBecomeTheirJoinedPresentationForms) {
    struct Case { std::u32string in, logical; };
    const Case cases[] = {
        // meem initial, reh final, hah initial, beh medial, alef final
        {U"مرحبا", U"\uFEE3\uFEAE\uFEA3\uFE92\uFE8E"},
        // an isolated letter takes its isolated form
        {U"ب", U"\uFE8F"},
        // lam-alef is a ligature: one character for two
        {U"سلام", U"\uFEB3\uFEFC\uFEE1"},
        {U"لا", U"\uFEFB"},
        // words join only inside themselves; spaces and Latin pass through
        {U"با ب", U"\uFE91\uFE8E \uFE8F"},
        {U"ok بب", U"ok \uFE91\uFE90"},
    };
    for (const auto& c : cases) {
        std::string in = Utf8Encode(c.in);
        EXPECT_EQ(Utf8Decode(ShapeArabic(in)), c.logical) << in;
        std::u32string visual = Utf8Decode(ShapeArabic(in, true));
        EXPECT_EQ(visual.size(), c.logical.size());
    }
}

TEST(ShapeArabic, VisualOrderReversesEachLineAndMirrors) {
    EXPECT_EQ(Utf8Decode(ShapeArabic("مرحبا", true)), U"\uFE8E\uFE92\uFEA3\uFEAE\uFEE3");
    // Lines are reordered one by one; a Latin word keeps its order.
    EXPECT_EQ(Utf8Decode(ShapeArabic("بب ok\nب", true)), U"ok \uFE90\uFE91\n\uFE8F");
    // A bracket inside right-to-left text is mirrored for a left-to-right display.
    EXPECT_EQ(Utf8Decode(ShapeArabic("(ب)", true)), U"(\uFE8F)");
    EXPECT_EQ(Utf8Decode(ShapeArabic("(ب)", false)), U"(\uFE8F)");
}

TEST(ShapeArabic, TextWithoutArabicComesBackUnchanged) {
    for (const char* text : {"", "Hello (world)", "Привет", "日本語", "bad \xFF byte"})
        EXPECT_EQ(ShapeArabic(text), text);
}
