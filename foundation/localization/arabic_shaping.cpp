#include "foundation/localization/arabic_shaping.h"

#include <fribidi.h>

#include <vector>

namespace VRAX {

namespace {

// Strict UTF-8 decoding (FriBidi's own decoder trusts its input); false for
// malformed text, which is then left as it is.
bool DecodeUtf8(std::string_view s, std::vector<FriBidiChar>& out) {
    out.clear();
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        auto b = static_cast<unsigned char>(s[i]);
        int extra = 0;
        FriBidiChar c = 0;
        FriBidiChar min = 0;
        if (b < 0x80) {
            c = b;
        } else if ((b & 0xE0) == 0xC0) {
            extra = 1, c = b & 0x1F, min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2, c = b & 0x0F, min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3, c = b & 0x07, min = 0x10000;
        } else {
            return false;
        }
        if (s.size() - i <= static_cast<size_t>(extra)) return false;  // sequence cut short
        for (int k = 1; k <= extra; ++k) {
            auto cb = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((cb & 0xC0) != 0x80) return false;
            c = (c << 6) | (cb & 0x3F);
        }
        if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
        out.push_back(c);
        i += static_cast<size_t>(extra) + 1;
    }
    return true;
}

void AppendUtf8(FriBidiChar c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Letters that take presentation forms: the Arabic block and its supplements.
bool IsArabicLetter(FriBidiChar c) {
    return (c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) || (c >= 0x08A0 && c <= 0x08FF);
}

}  // namespace

std::string ShapeArabicText(std::string_view logicalUtf8) {
    if (logicalUtf8.empty()) return {};
    std::vector<FriBidiChar> text;
    if (!DecodeUtf8(logicalUtf8, text)) return std::string(logicalUtf8);
    const auto n = static_cast<FriBidiStrIndex>(text.size());
    bool hasArabic = false;
    for (FriBidiChar c : text) hasArabic = hasArabic || IsArabicLetter(c);
    if (!hasArabic) return std::string(logicalUtf8);

    std::vector<FriBidiCharType> types(text.size());
    fribidi_get_bidi_types(text.data(), n, types.data());
    std::vector<FriBidiBracketType> brackets(text.size());
    fribidi_get_bracket_types(text.data(), n, types.data(), brackets.data());
    std::vector<FriBidiLevel> levels(text.size());
    FriBidiParType base = FRIBIDI_PAR_ON;
    if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &base, levels.data()))
        return std::string(logicalUtf8);
    std::vector<FriBidiArabicProp> joining(text.size());
    fribidi_get_joining_types(text.data(), n, joining.data());
    fribidi_join_arabic(types.data(), n, levels.data(), joining.data());

    const std::vector<FriBidiChar> logical = text;
    // No mirroring: brackets stay as written, since the order stays logical.
    fribidi_shape(FRIBIDI_FLAGS_ARABIC, levels.data(), n, joining.data(), text.data());

    // A ligature takes the place of its first letter and leaves a filler in
    // place of the second; drop those fillers.
    std::string out;
    out.reserve(logicalUtf8.size() + 8);
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == FRIBIDI_CHAR_FILL && logical[i] != FRIBIDI_CHAR_FILL)) AppendUtf8(text[i], out);
    return out;
}

}  // namespace VRAX
