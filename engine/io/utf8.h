#pragma once
// UTF-8 decoding and encoding, and conversions between character (code point)
// indices and byte offsets, for text layout and input fields.
//
// Damaged input never fails: each maximal invalid byte sequence decodes as one
// U+FFFD, as the Unicode standard recommends, and counts as one character.

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

inline constexpr char32_t kReplacementChar = U'\uFFFD';

// Decodes the character at byte `pos` and moves `pos` past it. Returns false
// at the end of the text.
bool Utf8Next(std::string_view text, std::size_t& pos, char32_t& cp);

std::u32string Utf8Decode(std::string_view text);
// Surrogates and values above U+10FFFF are written as U+FFFD.
void Utf8Append(std::string& out, char32_t cp);
std::string Utf8Encode(std::u32string_view text);

// Number of characters.
std::size_t Utf8Length(std::string_view text);
// Byte offset of character `charIndex` (the text's size for an index at or past the end).
std::size_t Utf8ByteOffset(std::string_view text, std::size_t charIndex);
// Index of the character that holds byte `byteOffset` (the length for offsets past the end).
std::size_t Utf8CharIndex(std::string_view text, std::size_t byteOffset);

}  // namespace engine
