#pragma once
// What XML 1.0 text can hold: well-formed UTF-8 of the characters its Char
// production allows (tab, line feed, carriage return, U+0020 to U+D7FF,
// U+E000 to U+FFFD, U+10000 to U+10FFFF). The writer refuses a value outside
// it and the reader a file, so that every file either side handles is one any
// XML parser reads.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "engine/io/utf8.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ProjectHalcyra {

inline bool IsXmlChar(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// The first place where a text stops being XML character data.
struct XmlCharFault {
    std::size_t offset = 0;  // byte offset
    char32_t cp = 0;         // the character, when the bytes are valid UTF-8
    bool badUtf8 = false;

    // "invalid UTF-8 at byte 3", "the control character U+0001 at byte 3"
    std::string Describe() const {
        static const char* kHex = "0123456789ABCDEF";
        std::string where = " at byte " + std::to_string(offset);
        if (badUtf8) return "invalid UTF-8" + where;
        std::string code = "U+";
        int digits = cp > 0xFFFF ? 6 : 4;
        for (int i = digits - 1; i >= 0; --i) code += kHex[(cp >> (4 * i)) & 15];
        return (cp < 0x20 || cp == 0x7F ? "the control character " : "the character ") + code + where;
    }
};

// Checks text from byte `from` (a character boundary) until at least byte
// `to`, stopping at the first fault or at the first character boundary at or
// after `to`, which is written to `stop`.
inline std::optional<XmlCharFault> FindNonXmlCharIn(std::string_view text, std::size_t from, std::size_t to,
                                                    std::size_t& stop) {
    typedef signed char Bytes16 __attribute__((vector_size(16)));
    // Thirty-two bytes at a time: signed, a byte below 0x20 is a control
    // byte and a negative one starts or continues a longer sequence; both
    // need a closer look.
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = std::min(to, text.size());
    std::size_t i = from;
    while (i < n) {
#if defined(__SSE2__)
        // Tab and line breaks pass here as well.
        auto odd = [](__m128i v) {
            __m128i blank = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\t')),
                                         _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n')),
                                                      _mm_cmpeq_epi8(v, _mm_set1_epi8('\r'))));
            return _mm_andnot_si128(blank, _mm_cmplt_epi8(v, _mm_set1_epi8(0x20)));
        };
        while (i + 32 <= n) {
            __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 16));
            if (_mm_movemask_epi8(_mm_or_si128(odd(a), odd(b))) != 0) break;
            i += 32;
        }
        if (i == n) break;
#endif
        if (i + 16 <= n) {
            Bytes16 v;
            std::memcpy(&v, p + i, 16);
            Bytes16 odd = v < static_cast<signed char>(0x20);
            std::uint64_t half[2];
            std::memcpy(half, &odd, 16);
            if ((half[0] | half[1]) == 0) {
                i += 16;
                continue;
            }
        }
        unsigned char b = p[i];
        if (b < 0x80) {
            if (!IsXmlChar(b)) return XmlCharFault{i, b, false};
            ++i;
            continue;
        }
        engine::Utf8Char c = engine::Utf8At(text, i);
        if (!c.valid) return XmlCharFault{i, 0, true};
        if (!IsXmlChar(c.cp)) return XmlCharFault{i, c.cp, false};
        i += c.size;
    }
    stop = std::max(i, from);
    return std::nullopt;
}

inline std::optional<XmlCharFault> FindNonXmlChar(std::string_view text) {
    std::size_t stop = 0;
    return FindNonXmlCharIn(text, 0, text.size(), stop);
}

}  // namespace ProjectHalcyra
