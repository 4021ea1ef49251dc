#pragma once
// Splits a string into displayed characters and their styles, reading the
// rich-text tags that text.h lists. Used by the layout; exposed for tests.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/math/color.h"

namespace engine {

struct RichStyle {
    float size = 14;  // pixels, at the text's own font size (best fit scales it)
    bool bold = false;
    bool italic = false;
    Color color = Color::white();
    bool operator==(const RichStyle&) const = default;
};

struct RichChar {
    char32_t cp = 0;
    int charIndex = 0;   // code point index in the source text
    int byteOffset = 0;  // byte offset in the source text
    std::uint16_t style = 0;
};

struct RichText {
    std::vector<RichChar> chars;
    std::vector<RichStyle> styles;  // chars[i].style indexes this; styles[0] is the base
    int sourceChars = 0;
    int sourceBytes = 0;
};

// With rich off, every character is displayed in the base style.
RichText ParseRichText(std::string_view text, bool rich, const RichStyle& base);

// "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" or a colour name (case-insensitive).
std::optional<Color> ParseRichColor(std::string_view value);

}  // namespace engine
