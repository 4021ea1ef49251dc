#pragma once
// Text on the CPU side: fonts, glyph atlases, shaping, bidi and layout.
//
// The UI lays a string out with `TextSystem::Layout` and gets glyph quads in
// the text's local pixel space; the renderer draws each quad from atlas page
// `page` and re-uploads a page whenever its `version` changed.
//
// Local space: origin at the lower left of the text's rect, +x right, +y up,
// in pixels (the engine's Rect convention). Atlas UVs are 0..1 with v growing
// down the image rows: a quad's top edge maps to uv.y, its bottom edge to
// uv.y + uv.height.
//
// Rich text (when `richText` is on): <b>, <i>, <color=#RGB|#RGBA|#RRGGBB|
// #RRGGBBAA|name>, <size=N|N%|+N|-N>, each closed by </b>, </i>, </color>,
// </size>. Tags nest; a tag left open runs to the end of the text; a closing
// tag with nothing open is dropped; an unknown or malformed tag stays as text.
//
// Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/geometry.h"
#include "engine/math/vector.h"

namespace engine {

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };
enum class FontStyle : std::uint8_t { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

struct TextSettings {
    // The family the text is drawn in ("DejaVuSans", "WenQuanYi Micro Hei",
    // a font file's name without its extension); characters it lacks come
    // from the chain. Empty, or a font that is not found: the chain's first.
    std::string font;
    float width = 0;   // the rect the text is laid out in, pixels
    float height = 0;
    int fontSize = 14;  // pixels per em
    FontStyle fontStyle = FontStyle::Normal;
    Color color = Color::white();
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1.0f;  // multiplies the distance between baselines
    bool richText = true;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    // Best fit: the largest size in [min, max] at which the text fits the rect
    // (no word broken, every line inside). <size> tags scale along with it.
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;

    bool operator==(const TextSettings&) const = default;
};

// One glyph to draw.
struct GlyphQuad {
    Rect rect;          // local pixels, y up
    Rect uv;            // atlas coordinates of the glyph image
    int page = 0;       // atlas page id (TextSystem::Page)
    Color color;
    int charIndex = 0;  // source character (code point index in the given text)
    std::uint32_t glyph = 0;  // glyph index in its font
    std::uint8_t font = 0;    // position of its font in the fallback chain
};

struct TextLine {
    int firstChar = 0;   // source character index of the line's first character
    int endChar = 0;     // one past the last (the line break, if any, included)
    float baseline = 0;  // local y
    float top = 0, bottom = 0;
    float left = 0, width = 0;  // the drawn extent; trailing spaces of a wrapped line excluded
    bool visible = true;        // false for lines that vertical truncation dropped
};

// A place the caret can stand: before source character `charIndex`
// (`charIndex` == length: after the last one).
struct CaretStop {
    int charIndex = 0;
    int byteOffset = 0;  // the same place as a byte offset into the UTF-8 text
    int line = 0;
    float x = 0;         // local x
    float bottom = 0, top = 0;  // extent of the caret line
};

struct TextLayout {
    std::vector<GlyphQuad> quads;
    std::vector<TextLine> lines;    // at least one
    std::vector<CaretStop> carets;  // one per displayed character boundary, logical order
    Vector2 size;                   // measured size of all lines (preferred size)
    int fontSize = 0;               // the size used (differs from the settings with best fit)
    bool truncated = false;         // lines were dropped to fit the height
    bool brokeWord = false;         // a word longer than the width was broken
    int charCount = 0;              // source characters

    // The character index of the caret stop nearest to a local point: the
    // nearest line by y, then the nearest stop on it by x.
    int HitTest(Vector2 point) const;
    // The caret stop for a character index (the last stop at or before it).
    const CaretStop& Caret(int charIndex) const;
};

// One atlas page: an R8 coverage image. Pages are fixed in size once made,
// so a glyph's UVs never change; a full atlas gets a new page.
struct AtlasPage {
    int id = 0;
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;  // width * height, row 0 first
    std::uint64_t version = 0;         // bumped whenever pixels change
    RectInt dirty;                     // pixels changed since the last MarkPageUploaded
    int fontSize = 0;
    FontStyle style = FontStyle::Normal;
};

// Font files of one family of the fallback chain; empty paths are left out
// (a missing style is made synthetically from the regular face).
struct FontFamilyFiles {
    std::string name;
    std::string regular, bold, italic, boldItalic;
    int faceIndex = 0;  // face in a collection (.ttc)
};

// DejaVu Sans (Latin, Cyrillic, Greek, Arabic) then WenQuanYi Micro Hei
// (Chinese, Japanese, Korean), found in the game's assets/fonts, else at
// their Debian paths, else under the font folders, else through fontconfig
// when its library is present. Families that are not found are logged and
// left out.
std::vector<FontFamilyFiles> SystemFontChain();
// A font file by name ("DejaVuSans.ttf"): the assets' fonts folder, the
// fixed folders, then a search of the font folders, then fontconfig by
// family. Empty when not found.
std::string FindFontFile(std::string_view fileName, std::string_view family = {}, bool bold = false,
                         bool italic = false);

class TextSystem {
public:
    // The system's instance over SystemFontChain(), made on first use.
    static TextSystem& Default();

    TextSystem();  // over SystemFontChain()
    explicit TextSystem(const std::vector<FontFamilyFiles>& chain);
    ~TextSystem();
    TextSystem(const TextSystem&) = delete;
    TextSystem& operator=(const TextSystem&) = delete;

    // Fonts that loaded; with none, layouts are empty (and this is logged once).
    int FontCount() const;
    std::string FontName(int font) const;
    // The chain position of the family a text names (see TextSettings::font),
    // loading a font file of that name on first use; -1 when none is found.
    int FontIndex(std::string_view font);

    // Cached by (text, settings); the result stays valid while held.
    std::shared_ptr<const TextLayout> Layout(std::string_view text, const TextSettings& settings);
    TextLayout LayoutUncached(std::string_view text, const TextSettings& settings);

    // For layout groups: the width of the text unwrapped, and its height when
    // wrapped within settings.width (best fit is not applied).
    float PreferredWidth(std::string_view text, const TextSettings& settings);
    float PreferredHeight(std::string_view text, const TextSettings& settings);

    int PageCount() const;
    const AtlasPage& Page(int id) const;
    // The renderer uploaded the page: clears its dirty rect (the version stays).
    void MarkPageUploaded(int id);

    void SetCacheCapacity(std::size_t layouts);
    void ClearCache();
    std::size_t CachedLayouts() const;

    struct Impl;  // opaque

private:
    std::unique_ptr<Impl> impl_;
};

// Arabic shaping for text that shows through a path without its own shaping:
// logical UTF-8 in, the letters replaced by their joined presentation forms
// (lam-alef ligatures included) out. With visualOrder false (for this
// system's own layout, which runs bidi itself) the result stays in logical
// order; with true, each line is also reordered for a left-to-right display
// and mirrored characters are swapped. Text without Arabic comes back as is.
std::string ShapeArabic(std::string_view logicalText, bool visualOrder = false);

}  // namespace engine
