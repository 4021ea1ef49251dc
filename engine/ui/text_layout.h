#pragma once
// Text layout as the text component needs it: glyph quads placed in a rect,
// caret positions for input fields, and preferred sizes for layout groups.
// The text renderer provides the real one (fonts, glyph atlas, shaping); the
// built-in one lays out fixed-advance cells so that layout and input tests
// need no fonts.

#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/ui_types.h"

namespace engine::ui {

using engine::FontStyle;
using engine::HorizontalWrapMode;
using engine::VerticalWrapMode;

struct TextGenerationSettings {
    std::string font;
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    float lineSpacing = 1;
    bool richText = true;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    bool bestFit = false;
    int minSize = 10;
    int maxSize = 40;
    Color color = Color::white();
    Vector2 extents;        // the rect's size, canvas units
    Vector2 pivot{0.5f, 0.5f};  // positions come relative to the rect's pivot
    float scaleFactor = 1;  // screen pixels per canvas unit, for crisp glyphs
};

struct UIGlyph {
    Vector2 min, max;  // local space of the rect
    Vector2 uvMin, uvMax;
    Color color;
    TextureRef texture;
};

// Where a caret stands before a character: its foot and height.
struct CaretPosition {
    Vector2 position;
    float height = 0;
    int line = 0;
};

struct UITextLine {
    int startChar = 0;  // first character of the line
    int endChar = 0;    // one past its last character (a break is not counted)
    float top = 0;      // local y of the line's top
    float height = 0;
    float width = 0;
};

struct TextLayoutResult {
    std::vector<UIGlyph> glyphs;
    // One per character of the visible text (tags removed) and one after the last.
    std::vector<CaretPosition> carets;
    std::vector<UITextLine> lines;
    Vector2 size;  // widest line, height of all lines shown
    int fontSizeUsed = 0;
    int characterCount = 0;  // characters of the visible text (code points)
    bool truncated = false;  // lines were cut off at the bottom
    void Clear() {
        glyphs.clear();
        carets.clear();
        lines.clear();
        size = {};
        fontSizeUsed = 0;
        characterCount = 0;
        truncated = false;
    }
};

class ITextLayout {
public:
    virtual ~ITextLayout() = default;
    virtual void Layout(std::string_view text, const TextGenerationSettings& settings, TextLayoutResult& out) = 0;
    // Width of the widest line laid out without wrapping.
    virtual float PreferredWidth(std::string_view text, const TextGenerationSettings& settings) = 0;
    // Height when wrapped at settings.extents.x (not truncated).
    virtual float PreferredHeight(std::string_view text, const TextGenerationSettings& settings) = 0;
};

// Fixed-advance cells: every character is advance x size wide, every line
// lineHeight x size x lineSpacing high. Understands the rich-text tags <b>,
// <i>, <color=...> and <size=N>; unmatched tags stay as text.
class MonospaceTextLayout : public ITextLayout {
public:
    float advance = 0.5f;
    float lineHeight = 1.2f;

    void Layout(std::string_view text, const TextGenerationSettings& settings, TextLayoutResult& out) override;
    float PreferredWidth(std::string_view text, const TextGenerationSettings& settings) override;
    float PreferredHeight(std::string_view text, const TextGenerationSettings& settings) override;
};

// The character index whose caret is nearest a local point (input fields).
int CaretIndexAt(const TextLayoutResult& layout, Vector2 localPoint);

// The text with the rich-text tags the layouts understand removed.
std::string StripRichText(std::string_view text);
// Parses "#RRGGBB", "#RRGGBBAA" or a colour name (red, green, blue, white,
// black, yellow, cyan, magenta, grey, gray, orange, clear).
bool ParseHtmlColor(std::string_view s, Color& out);

}  // namespace engine::ui
