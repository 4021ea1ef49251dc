/*
 * Turns UTF-8 bytes into code points and back, and converts between character indices and byte
 * offsets. Utf8At holds all the decoding rules; Utf8Next wraps it as a cursor that the lenient
 * helpers loop on, while the strict ones call it directly and stop at the first invalid result.
 * Encoding goes through Utf8Put in the same way. Nothing is cached between calls, so an index
 * conversion walks the text from its start.
 */
#include "engine/io/utf8.h"

namespace engine {

namespace {
bool IsCont(unsigned char b) { return (b & 0xC0) == 0x80; }
}  // namespace

Utf8Char Utf8At(std::string_view text, std::size_t pos) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    unsigned char b0 = s[pos];
    if (b0 < 0x80) return {b0, 1, true};
    int len = 0;
    char32_t value = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    // Lead bytes outside these three ranges end in the last branch with size 1: 80..BF are stray
    // continuations, C0 and C1 could only start overlong forms, and F5 and up would exceed
    // U+10FFFF.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2, value = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3, value = b0 & 0x0F;
        if (b0 == 0xE0) lo = 0xA0;   // overlong
        if (b0 == 0xED) hi = 0x9F;   // surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4, value = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90;   // overlong
        if (b0 == 0xF4) hi = 0x8F;   // above U+10FFFF
    } else {
        return {kReplacementChar, 1, false};
    }
    std::size_t p = pos + 1;
    // Only the second byte has a narrowed range, which is why the finished value needs no range
    // check. On failure p stays on the offending byte, so that byte is decoded afresh: E2 82 41
    // gives one U+FFFD of size 2, then 'A'.
    for (int i = 1; i < len; ++i, ++p) {
        unsigned char b = p < n ? s[p] : 0;
        bool ok = p < n && (i == 1 ? (b >= lo && b <= hi) : IsCont(b));
        if (!ok) return {kReplacementChar, p - pos, false};  // the maximal valid prefix
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        value = (value << 6) | (b & 0x3F);
    }
    return {value, p - pos, true};
}

bool Utf8Next(std::string_view text, std::size_t& pos, char32_t& cp) {
    if (pos >= text.size()) return false;
    Utf8Char c = Utf8At(text, pos);
    cp = c.cp;
    // The size is at least 1 even for damaged input, so loops over Utf8Next end.
    pos += c.size;
    return true;
}

std::u32string Utf8Decode(std::string_view text) {
    std::u32string out;
    // A character takes at least one byte, so the byte count is an upper bound.
    out.reserve(text.size());
    std::size_t pos = 0;
    char32_t cp;
    while (Utf8Next(text, pos, cp)) out.push_back(cp);
    return out;
}

std::size_t Utf8FindInvalid(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        if (static_cast<unsigned char>(text[pos]) < 0x80) {
            ++pos;
            continue;
        }
        Utf8Char c = Utf8At(text, pos);
        if (!c.valid) return pos;
        pos += c.size;
    }
    return std::string_view::npos;
}

std::optional<std::u32string> Utf8DecodeStrict(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        Utf8Char c = Utf8At(text, pos);
        if (!c.valid) return std::nullopt;
        out.push_back(c.cp);
        pos += c.size;
    }
    return out;
}

std::size_t Utf8Put(char* out, char32_t cp) {
    // Replaced before the length is chosen, so a bad value takes the three-byte form.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacementChar;
    if (cp < 0x80) {
        out[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = static_cast<char>(0xC0 | (cp >> 6));
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (cp >> 12));
        out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (cp >> 18));
    out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (cp & 0x3F));
    return 4;
}

void Utf8Append(std::string& out, char32_t cp) {
    char bytes[4];
    out.append(bytes, Utf8Put(bytes, cp));
}

std::string Utf8Encode(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t cp : text) Utf8Append(out, cp);
    return out;
}

std::size_t Utf8Length(std::string_view text) {
    std::size_t pos = 0, count = 0;
    char32_t cp;
    while (Utf8Next(text, pos, cp)) ++count;
    return count;
}

std::size_t Utf8ByteOffset(std::string_view text, std::size_t charIndex) {
    std::size_t pos = 0;
    char32_t cp;
    // The index is tested first, so no character beyond the requested one is consumed.
    for (std::size_t i = 0; i < charIndex && Utf8Next(text, pos, cp); ++i) {
    }
    return pos;
}

std::size_t Utf8CharIndex(std::string_view text, std::size_t byteOffset) {
    std::size_t pos = 0, index = 0;
    char32_t cp;
    while (pos < text.size()) {
        std::size_t start = pos;
        Utf8Next(text, pos, cp);
        // An offset inside a sequence maps to its character: in "a€b", bytes 1 to 3 all give index
        // 1.
        if (byteOffset >= start && byteOffset < pos) return index;
        ++index;
    }
    return index;
}

}  // namespace engine
