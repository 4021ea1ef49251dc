#pragma once
// UTF-8 decoding and encoding, and conversions between character (code point)
// indices and byte offsets, for text layout, input fields and stored text.
//
// One decoder (Utf8At) serves two modes:
// - lenient (Utf8Next, Utf8Decode, the length and index helpers): damaged
//   input never fails; each maximal invalid byte sequence decodes as one
//   U+FFFD, as the Unicode standard recommends, and counts as one character;
// - strict (Utf8FindInvalid, Utf8IsValid, Utf8DecodeStrict): text with an
//   invalid sequence (a stray or missing continuation byte, an overlong form,
//   an encoded surrogate, a value above U+10FFFF) is refused.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

inline constexpr char32_t kReplacementChar = U'\uFFFD';

// The character that starts at one byte of a text.
struct Utf8Char {
    char32_t cp = kReplacementChar;  // U+FFFD for an invalid sequence
    std::size_t size = 0;            // bytes taken: the sequence, or its maximal invalid prefix (at least 1)
    bool valid = false;
};

// Decodes the character at byte `pos` (below text.size()).
Utf8Char Utf8At(std::string_view text, std::size_t pos);

// Lenient: decodes the character at byte `pos` and moves `pos` past it.
// Returns false at the end of the text.
bool Utf8Next(std::string_view text, std::size_t& pos, char32_t& cp);
std::u32string Utf8Decode(std::string_view text);

// Strict: the byte offset of the first invalid sequence, or npos for
// well-formed text.
std::size_t Utf8FindInvalid(std::string_view text);
inline bool Utf8IsValid(std::string_view text) { return Utf8FindInvalid(text) == std::string_view::npos; }
// None for text that is not well-formed UTF-8.
std::optional<std::u32string> Utf8DecodeStrict(std::string_view text);

// Surrogates and values above U+10FFFF are written as U+FFFD.
void Utf8Append(std::string& out, char32_t cp);
std::string Utf8Encode(std::u32string_view text);
// Writes the character's bytes at `out` (room for 4) and gives their count;
// surrogates and values above U+10FFFF are written as U+FFFD.
std::size_t Utf8Put(char* out, char32_t cp);

// Number of characters.
std::size_t Utf8Length(std::string_view text);
// Byte offset of character `charIndex` (the text's size for an index at or past the end).
std::size_t Utf8ByteOffset(std::string_view text, std::size_t charIndex);
// Index of the character that holds byte `byteOffset` (the length for offsets past the end).
std::size_t Utf8CharIndex(std::string_view text, std::size_t byteOffset);

}  // namespace engine
