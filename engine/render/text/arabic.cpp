// Arabic presentation forms through FriBidi's joining and shaping.

#include <fribidi.h>

#include <algorithm>
#include <vector>

#include "engine/render/text/text.h"
#include "engine/io/utf8.h"

namespace engine {

namespace {

// Covers the base letter blocks, not the presentation forms, so text holding only already shaped
// letters is passed through by ShapeArabic.
bool IsArabic(char32_t c) {
    return (c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) || (c >= 0x08A0 && c <= 0x08FF);
}

// One line (no line breaks inside) shaped in place.
void ShapeLine(std::u32string& line, bool visualOrder) {
    const int len = static_cast<int>(line.size());
    if (len == 0) return;
    std::vector<FriBidiChar> str(line.begin(), line.end());
    std::vector<FriBidiCharType> types(len);
    std::vector<FriBidiBracketType> brackets(len);
    std::vector<FriBidiLevel> levels(len);
    std::vector<FriBidiArabicProp> props(len);
    fribidi_get_bidi_types(str.data(), len, types.data());
    fribidi_get_bracket_types(str.data(), len, types.data(), brackets.data());
    // Neutral on input, so the line's own characters decide the direction. The call below writes
    // the resolved value back, and reordering needs it later.
    FriBidiParType dir = FRIBIDI_PAR_ON;
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), len, &dir, levels.data()) == 0) return;
    // Joining types must be known before joining, and shaping reads the joined properties to
    // choose each letter's form. Mirrored brackets are wanted only when the text will be in visual
    // order.
    fribidi_get_joining_types(str.data(), len, props.data());
    fribidi_join_arabic(types.data(), len, levels.data(), props.data());
    FriBidiFlags flags = FRIBIDI_FLAGS_ARABIC | (visualOrder ? FRIBIDI_FLAG_SHAPE_MIRRORING : 0);
    fribidi_shape(flags, levels.data(), len, props.data(), str.data());

    // A ligature leaves a filler where its second letter was; drop those,
    // keeping any that the text itself held.
    int kept = 0;
    // str and line still match index for index here, which the filler test depends on. Types and
    // levels are compacted along with the characters because reordering reads all three in
    // parallel.
    for (int i = 0; i < len; ++i) {
        if (str[i] == FRIBIDI_CHAR_FILL && line[i] != FRIBIDI_CHAR_FILL) continue;
        str[kept] = str[i], types[kept] = types[i], levels[kept] = levels[i];
        ++kept;
    }
    // A failed reorder returns before the assignment below, leaving the line unshaped and in
    // logical order.
    if (visualOrder && kept > 0 &&
        fribidi_reorder_line(FRIBIDI_FLAG_REORDER_NSM, types.data(), kept, 0, dir, levels.data(), str.data(),
                             nullptr) == 0)
        return;
    line.assign(str.begin(), str.begin() + kept);
}

}  // namespace

std::string ShapeArabic(std::string_view logicalText, bool visualOrder) {
    std::u32string text = Utf8Decode(logicalText);
    if (std::none_of(text.begin(), text.end(), IsArabic)) return std::string(logicalText);
    std::u32string out, line;
    out.reserve(text.size());
    // Runs one step past the end to flush a last line that has no break. Lines are shaped
    // separately so reordering cannot cross a break; "\r\n" merely produces an empty line between
    // its two characters.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        bool end = i == text.size();
        char32_t c = end ? 0 : text[i];
        if (end || c == U'\n' || c == U'\r' || c == 0x2028 || c == 0x2029) {
            ShapeLine(line, visualOrder);
            out += line;
            line.clear();
            if (!end) out.push_back(c);
        } else {
            line.push_back(c);
        }
    }
    return Utf8Encode(out);
}

}  // namespace engine
