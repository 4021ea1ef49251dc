#include <gtest/gtest.h>

#include "engine/io/utf8.h"

using namespace engine;

TEST(Utf8, DecodesEveryLengthAndRoundTrips) {
    const std::u32string chars(U"aé€😀Я中\u0000z", 8);  // a NUL inside too
    std::string bytes = Utf8Encode(chars);
    EXPECT_EQ(bytes.size(), 1u + 2 + 3 + 4 + 2 + 3 + 1 + 1);
    EXPECT_EQ(Utf8Decode(bytes), chars);
    EXPECT_EQ(Utf8Length(bytes), chars.size());
}

TEST(Utf8, DamagedBytesBecomeOneReplacementEach) {
    struct Case { std::string bytes; std::u32string chars; };
    const Case cases[] = {
        {"\x80", U"\uFFFD"},                       // lone continuation
        {"a\xC3", U"a\uFFFD"},                     // cut at the end
        {"\xE2\x82z", U"\uFFFDz"},                 // cut three-byte sequence: one replacement
        {"\xC0\xAF", U"\uFFFD\uFFFD"},             // overlong lead is never valid
        {"\xE0\x80\x80", U"\uFFFD\uFFFD\uFFFD"},   // overlong three-byte
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},   // surrogate
        {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
        {"\xF0\x9F\x98", U"\uFFFD"},               // cut four-byte sequence
        {"\xFF\xFEok", U"\uFFFD\uFFFDok"},
    };
    for (const auto& c : cases) EXPECT_EQ(Utf8Decode(c.bytes), c.chars) << testing::PrintToString(c.bytes);
}

TEST(Utf8, EncodesInvalidCodePointsAsReplacement) {
    EXPECT_EQ(Utf8Encode(std::u32string{char32_t(0xD800), char32_t(0x110000)}), "\uFFFD\uFFFD");
}

TEST(Utf8, ConvertsBetweenCharIndicesAndByteOffsets) {
    const std::string s = "aé中😀";  // bytes at 0, 1, 3, 6; size 10
    const std::size_t offsets[] = {0, 1, 3, 6, 10, 10};
    for (std::size_t i = 0; i < std::size(offsets); ++i) EXPECT_EQ(Utf8ByteOffset(s, i), offsets[i]) << i;
    struct Case { std::size_t byte, index; };
    const Case cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {5, 2}, {6, 3}, {9, 3}, {10, 4}, {99, 4}};
    for (const auto& c : cases) EXPECT_EQ(Utf8CharIndex(s, c.byte), c.index) << c.byte;
}
