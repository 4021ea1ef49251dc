#include "foundation/localization/arabic_shaping.h"

#include <fribidi.h>

#include <vector>

#include "engine/io/utf8.h"

namespace VRAX {

namespace {

// Strict decoding (FriBidi's own decoder trusts its input); false for
// malformed text, which is then left as it is.
bool DecodeUtf8(std::string_view s, std::vector<FriBidiChar>& out) {
    auto chars = engine::Utf8DecodeStrict(s);
    if (!chars) return false;
    out.assign(chars->begin(), chars->end());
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
