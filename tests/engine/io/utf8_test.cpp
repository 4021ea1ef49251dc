/*
 * Checks the conversions between UTF-8 bytes and char32_t text in both decoding modes. The lenient
 * decoder replaces damage with U+FFFD and carries on, while the strict functions refuse the same
 * kinds of input and report where the damage begins. Index tests tie character positions to byte
 * offsets. Most tests walk a table of cases and stream the failing case into the message.
 */
#include <gtest/gtest.h>

#include "engine/io/utf8.h"

using namespace engine;

TEST(Utf8, DecodesEveryLengthAndRoundTrips) {
    // The explicit length of 8 keeps the NUL and the z after it; built from the pointer alone, the
    // string would end at the NUL.
    const std::u32string chars(U"aé€😀Я中\u0000z", 8);  // a NUL inside too
    std::string bytes = Utf8Encode(chars);
    EXPECT_EQ(bytes.size(), 1u + 2 + 3 + 4 + 2 + 3 + 1 + 1);
    EXPECT_EQ(Utf8Decode(bytes), chars);
    EXPECT_EQ(Utf8Length(bytes), chars.size());
}

TEST(Utf8, DamagedBytesBecomeOneReplacementEach) {
    struct Case { std::string bytes; std::u32string chars; };
    // Replacements follow how far a sequence could still have been valid. E2 82 is a good start of
    // a three-byte character, so the pair becomes one U+FFFD, but E0 can't be followed by 80, so
    // each byte there is replaced on its own.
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
    // Index 4 is the end of the text, and index 5, past it, is clamped to the same offset 10.
    const std::size_t offsets[] = {0, 1, 3, 6, 10, 10};
    for (std::size_t i = 0; i < std::size(offsets); ++i) EXPECT_EQ(Utf8ByteOffset(s, i), offsets[i]) << i;
    struct Case { std::size_t byte, index; };
    // A byte inside a character gives that character's index: byte 5 is the last of the three
    // starting at 3, hence 2. Offsets beyond the end give the character count, 4.
    const Case cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {5, 2}, {6, 3}, {9, 3}, {10, 4}, {99, 4}};
    for (const auto& c : cases) EXPECT_EQ(Utf8CharIndex(s, c.byte), c.index) << c.byte;
}

TEST(Utf8, StrictModeRefusesEveryKindOfDamageAndNamesItsByte) {
    struct Case { const char* what; std::string bytes; std::size_t at; };
    // The expected offset is where the broken sequence starts, not the byte that reveals it: D0 9F
    // is a whole character, so the surrogate is reported at 2.
    const Case cases[] = {
        {"lone continuation", "ab\x80", 2},
        {"cut at the end", "a\xC3", 1},
        {"cut three-byte sequence", "\xE2\x82z", 0},
        {"cut four-byte sequence", "ok\xF0\x9F\x98", 2},
        {"overlong two-byte", "\xC0\xAF", 0},
        {"overlong three-byte", "x\xE0\x80\x80", 1},
        {"overlong four-byte", "\xF0\x8F\xBF\xBF", 0},
        {"encoded surrogate", "\xD0\x9F\xED\xA0\x80", 2},
        {"above U+10FFFF", "\xF4\x90\x80\x80", 0},
        {"lead byte that never starts a sequence", "\xF5\x80\x80\x80", 0},
        {"byte FF", "\xFF", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8FindInvalid(c.bytes), c.at) << c.what;
        EXPECT_FALSE(Utf8IsValid(c.bytes)) << c.what;
        EXPECT_EQ(Utf8DecodeStrict(c.bytes), std::nullopt) << c.what;
    }
}

TEST(Utf8, StrictModeTakesEveryCharacterUpToTheEdgesOfTheRanges) {
    const std::u32string edges = {0x7F, 0x80, 0x7FF, 0x800, 0xD7FF, 0xE000, 0xFFFD, 0xFFFF, 0x10000, 0x10FFFF};
    const std::string bytes = Utf8Encode(edges);
    EXPECT_EQ(Utf8FindInvalid(bytes), std::string_view::npos);
    EXPECT_EQ(Utf8DecodeStrict(bytes), edges);
    // Empty input is valid: the result holds an empty string, which differs from the nullopt of a
    // refusal.
    EXPECT_EQ(Utf8DecodeStrict(""), std::u32string());
}
