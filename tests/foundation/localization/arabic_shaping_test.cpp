#include <gtest/gtest.h>

#include <vector>

#include "foundation/localization/arabic_shaping.h"

using VRAX::ShapeArabicText;

namespace {

std::vector<char32_t> CodePoints(const std::string& s) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < s.size();) {
        auto b = static_cast<unsigned char>(s[i]);
        int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t c = n == 1 ? b : b & (0xFF >> (n + 1));
        for (int k = 1; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(c);
        i += static_cast<size_t>(n);
    }
    return out;
}

bool IsPresentationForm(char32_t c) { return (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF); }

}  // namespace

TEST(ArabicShaping, LettersBecomeContextualPresentationForms) {
    const std::string word = "مرحبا";  // meem reh hah beh alef
    const std::string shaped = ShapeArabicText(word);
    EXPECT_NE(shaped, word);
    const auto cps = CodePoints(shaped);
    ASSERT_EQ(cps.size(), 5u);  // logical order kept, one form per letter
    for (char32_t c : cps) EXPECT_TRUE(IsPresentationForm(c)) << std::hex << uint32_t(c);
    EXPECT_EQ(cps[0], U'\uFEE3');  // meem, initial
    EXPECT_EQ(cps[1], U'\uFEAE');  // reh, final
    EXPECT_EQ(cps[4], U'\uFE8E');  // alef, final
    // An isolated letter takes its isolated form.
    EXPECT_EQ(CodePoints(ShapeArabicText("ب")), std::vector<char32_t>{U'\uFE8F'});
}

TEST(ArabicShaping, LamAlefBecomesOneLigature) {
    const auto cps = CodePoints(ShapeArabicText("لا"));
    EXPECT_EQ(cps, std::vector<char32_t>{U'\uFEFB'});
}

TEST(ArabicShaping, EverythingElseComesBackAsItWas) {
    const std::string untouched[] = {
        "",
        "Door 42 (open)",
        "Дверь заперта.",
        "门锁着。",
        "문이 잠겨 있다.",
        "emoji \xF0\x9F\x94\x91",
        "broken \xC3 utf-8",
        "\xFF\xFE",
        std::string("nul\0inside", 10),
    };
    for (const std::string& s : untouched) EXPECT_EQ(ShapeArabicText(s), s) << s;
    // In mixed text only the Arabic letters change: brackets are not mirrored,
    // digits and Latin letters stay, the order stays logical.
    const std::string mixed = "Key (مفتاح) 3";
    const std::string shaped = ShapeArabicText(mixed);
    EXPECT_NE(shaped, mixed);
    EXPECT_EQ(shaped.substr(0, 5), "Key (");
    EXPECT_EQ(shaped.substr(shaped.size() - 3), ") 3");
    // Arabic with malformed UTF-8 is left whole rather than guessed at.
    const std::string damaged = "باب\xC3";
    EXPECT_EQ(ShapeArabicText(damaged), damaged);
}
