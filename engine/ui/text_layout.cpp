/*
 * Lays out text in which a character's width is its size times a fixed advance. Parse turns UTF-8
 * and rich-text tags into a list of characters, SplitLines cuts that list into lines, and Layout
 * places glyphs and carets from them. Lines and carets are indexed by parsed character, not by
 * byte, so accepted tags and carriage returns have no index. The preferred sizes use the same
 * parsing and splitting, and CaretIndexAt maps a point back to a character index.
 */
#include "engine/ui/text_layout.h"

#include "engine/io/utf8.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace engine::ui {

// Accepts a lower-case name, or '#' with six or eight hex digits, optionally in double quotes. The
// output is written only on success.
bool ParseHtmlColor(std::string_view s, Color& out) {
    static const struct {
        const char* name;
        Color c;
    } kNames[] = {{"red", {1, 0, 0, 1}},      {"green", {0, 0.5f, 0, 1}}, {"blue", {0, 0, 1, 1}},
                  {"white", {1, 1, 1, 1}},    {"black", {0, 0, 0, 1}},    {"yellow", {1, 1, 0, 1}},
                  {"cyan", {0, 1, 1, 1}},     {"magenta", {1, 0, 1, 1}},  {"grey", {0.5f, 0.5f, 0.5f, 1}},
                  {"gray", {0.5f, 0.5f, 0.5f, 1}}, {"orange", {1, 0.647f, 0, 1}}, {"clear", {0, 0, 0, 0}}};
    if (!s.empty() && s.front() == '"' && s.size() >= 2 && s.back() == '"') s = s.substr(1, s.size() - 2);
    if (!s.empty() && s[0] == '#') {
        if (s.size() != 7 && s.size() != 9) return false;
        float ch[4] = {0, 0, 0, 1};
        // The index steps over digit pairs at 1, 3, 5 and 7, and i / 2 gives channels 0 to 3.
        // "#FF8000" gives 1, about 0.502 and 0, and alpha keeps its default of 1.
        for (size_t i = 1; i + 1 < s.size(); i += 2) {
            int v = 0;
            for (int k = 0; k < 2; ++k) {
                char c = s[i + k];
                int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
                if (d < 0) return false;
                v = v * 16 + d;
            }
            ch[i / 2] = v / 255.0f;
        }
        out = {ch[0], ch[1], ch[2], ch[3]};
        return true;
    }
    for (auto& n : kNames)
        if (s == n.name) {
            out = n.c;
            return true;
        }
    return false;
}

namespace {

// The colour counts only when hasColor is set; otherwise Layout uses the colour from the settings.
struct Char {
    char32_t cp;
    Color color;
    bool hasColor;
    float size;
};

// Applies one tag (the text between '<' and '>'); false when it is not one we know.
struct TagState {
    // Stacks let a closing tag bring back the value of the enclosing one.
    std::vector<Color> colors;
    std::vector<float> sizes;
    int bold = 0, italic = 0;
    bool Apply(std::string_view tag) {
        if (tag == "b") return ++bold, true;
        if (tag == "i") return ++italic, true;
        // A closing tag with nothing open is refused, which makes Parse show it as plain text.
        if (tag == "/b") return bold > 0 ? (--bold, true) : false;
        if (tag == "/i") return italic > 0 ? (--italic, true) : false;
        if (tag == "/color") return !colors.empty() ? (colors.pop_back(), true) : false;
        if (tag == "/size") return !sizes.empty() ? (sizes.pop_back(), true) : false;
        if (tag.starts_with("color=")) {
            Color c;
            if (!ParseHtmlColor(tag.substr(6), c)) return false;
            colors.push_back(c);
            return true;
        }
        if (tag.starts_with("size=")) {
            std::string v(tag.substr(5));
            char* end = nullptr;
            double d = std::strtod(v.c_str(), &end);
            // The whole value has to be a number: trailing characters are refused, and writing the
            // test as !(d > 0) also refuses NaN.
            if (v.empty() || !end || *end || !(d > 0) || d > 1000) return false;
            sizes.push_back(static_cast<float>(d));
            return true;
        }
        return false;
    }
};

void Parse(std::string_view text, bool richText, float baseSize, std::vector<Char>& out) {
    out.clear();
    TagState tags;
    for (size_t pos = 0; pos < text.size();) {
        if (richText && text[pos] == '<') {
            size_t close = text.find('>', pos);
            // A tag that is unclosed, too long or refused falls through, so its '<' becomes an
            // ordinary character and parsing goes on right after it.
            if (close != std::string_view::npos && close - pos < 64 &&
                tags.Apply(text.substr(pos + 1, close - pos - 1))) {
                pos = close + 1;
                continue;
            }
        }
        char32_t cp = 0;
        Utf8Next(text, pos, cp);
        // Dropping carriage returns makes a CR LF pair count as one line break.
        if (cp == '\r') continue;
        Char c{cp, tags.colors.empty() ? Color() : tags.colors.back(), !tags.colors.empty(),
               tags.sizes.empty() ? baseSize : tags.sizes.back()};
        out.push_back(c);
    }
}

// The character at end is the newline or space the line broke at, the next line's first character
// when a word was split, or one past the text on the last line.
struct LineSpan {
    int start, end;  // [start, end) drawn; end may be a break character
    float width;
    float height;
};

// Splits into lines, wrapping at wrapWidth when > 0.
void SplitLines(const std::vector<Char>& chars, float adv, float lineFactor, float baseSize, float wrapWidth,
                std::vector<LineSpan>& lines) {
    lines.clear();
    auto widthOf = [&](int a, int b) {
        float w = 0;
        for (int i = a; i < b; ++i) w += chars[i].size * adv;
        return w;
    };
    // The tallest character sets the height, but never below the base size, so an empty line still
    // takes up room.
    auto heightOf = [&](int a, int b) {
        float s = baseSize;
        for (int i = a; i < b; ++i) s = std::max(s, chars[i].size);
        return s * lineFactor;
    };
    int n = static_cast<int>(chars.size());
    int start = 0, lastSpace = -1;
    float x = 0;
    for (int i = 0; i < n; ++i) {
        const Char& c = chars[i];
        if (c.cp == '\n') {
            lines.push_back({start, i, widthOf(start, i), heightOf(start, i)});
            start = i + 1;
            lastSpace = -1;
            x = 0;
            continue;
        }
        float a = c.size * adv;
        // A space never starts a wrap, so it may hang over the edge, and i > start keeps at least
        // one character on a line however narrow the width. With characters 5 wide and a wrap
        // width of 20, "ab cd" overflows at 'd' and breaks at the space into "ab" and "cd".
        if (wrapWidth > 0 && x + a > wrapWidth + 1e-3f && i > start && c.cp != ' ') {
            if (lastSpace >= start) {
                lines.push_back({start, lastSpace, widthOf(start, lastSpace), heightOf(start, lastSpace)});
                start = lastSpace + 1;
            } else {
                lines.push_back({start, i, widthOf(start, i), heightOf(start, i)});
                start = i;
            }
            lastSpace = -1;
            // The characters carried over from the broken word already take up width on the new
            // line.
            x = widthOf(start, i);
        }
        x += a;
        if (c.cp == ' ') lastSpace = i;
    }
    // The last line is added even when empty, so empty text gives one line and a trailing newline
    // gives a blank one.
    lines.push_back({start, n, widthOf(start, n), heightOf(start, n)});
}

float TotalHeight(const std::vector<LineSpan>& lines) {
    float h = 0;
    for (auto& l : lines) h += l.height;
    return h;
}

float MaxWidth(const std::vector<LineSpan>& lines) {
    float w = 0;
    for (auto& l : lines) w = std::max(w, l.width);
    return w;
}

}  // namespace

// Using Parse removes just the tags that Layout would accept; unknown ones stay in the text. The
// size passed in has no effect on the result.
std::string StripRichText(std::string_view text) {
    std::vector<Char> chars;
    Parse(text, true, 1, chars);
    std::string out;
    for (auto& c : chars) Utf8Append(out, c.cp);
    return out;
}

void MonospaceTextLayout::Layout(std::string_view text, const TextGenerationSettings& s, TextLayoutResult& out) {
    out.Clear();
    std::vector<Char> chars;
    std::vector<LineSpan> lines;
    float w = s.extents.x, h = s.extents.y;
    bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap;
    float lineFactor = lineHeight * s.lineSpacing;

    int size = std::max(1, s.fontSize);
    if (s.bestFit) {
        // Largest size in [minSize, maxSize] whose text fits the rect.
        int lo = std::max(1, std::min(s.minSize, s.maxSize)), hi = std::max(lo, s.maxSize);
        // Each trial overwrites chars and lines, so both have to be rebuilt once the size is
        // settled. With wrapping on, only the height is tested.
        auto fits = [&](int sz) {
            Parse(text, s.richText, static_cast<float>(sz), chars);
            SplitLines(chars, advance, lineFactor, static_cast<float>(sz), wrap ? w : 0, lines);
            return TotalHeight(lines) <= h + 1e-3f && (wrap || MaxWidth(lines) <= w + 1e-3f);
        };
        // When no size fits, the smallest one is used.
        size = lo;
        while (lo <= hi) {
            int mid = (lo + hi) / 2;
            if (fits(mid)) {
                size = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
    }
    float base = static_cast<float>(size);
    // Tags of an explicit size scale with best fit like the base size does.
    Parse(text, s.richText, base, chars);
    // With a font size of 20 and a fitted size of 10, a size tag of 40 becomes 40 * 10 / 20 = 20.
    // The check on fontSize guards the division.
    if (s.bestFit && s.fontSize > 0)
        for (auto& c : chars) c.size = c.size == base ? base : c.size * base / static_cast<float>(s.fontSize);
    SplitLines(chars, advance, lineFactor, base, wrap ? w : 0, lines);

    out.fontSizeUsed = size;
    out.characterCount = static_cast<int>(chars.size());
    size_t shown = lines.size();
    // Only whole lines are kept, up to the first that does not fit, which may leave none. A height
    // of zero or less turns truncation off.
    if (s.verticalOverflow == VerticalWrapMode::Truncate && h > 0) {
        float acc = 0;
        shown = 0;
        for (auto& l : lines) {
            if (acc + l.height > h + 1e-3f) break;
            acc += l.height;
            ++shown;
        }
        out.truncated = shown < lines.size();
    }
    float blockH = 0, maxW = 0;
    for (size_t i = 0; i < shown; ++i) {
        blockH += lines[i].height;
        maxW = std::max(maxW, lines[i].width);
    }
    out.size = {maxW, blockH};

    // Positions are relative to the pivot with y upwards: a 100 by 40 rect with its pivot at the
    // centre has xMin -50 and yMax 20.
    float xMin = -s.pivot.x * w, yMax = (1 - s.pivot.y) * h;
    float column = AnchorColumn(s.alignment), row = AnchorRow(s.alignment);
    // The row is the share of the free height left above the block. With yMax 20, height 40, a
    // block of 20 and a row of 0.5, the top is at 10.
    float top = yMax - (h - blockH) * row;
    // One more caret than characters, for the position after the last one.
    out.carets.assign(chars.size() + 1, CaretPosition{});
    std::vector<bool> placed(chars.size() + 1, false);
    float lineTop = top;
    for (size_t li = 0; li < lines.size(); ++li) {
        const LineSpan& l = lines[li];
        bool visible = li < shown;
        if (!visible) break;
        float x0 = xMin + (w - l.width) * column;
        float bottom = lineTop - l.height;
        out.lines.push_back({l.start, l.end, lineTop, l.height, l.width});
        float x = x0;
        for (int i = l.start; i < l.end; ++i) {
            const Char& c = chars[i];
            float a = c.size * advance;
            out.carets[i] = {{x, bottom}, l.height, static_cast<int>(li)};
            placed[i] = true;
            // Spaces, tabs and control characters get a caret and advance x but draw nothing.
            if (c.cp != ' ' && c.cp != '\t' && c.cp >= 0x20)
                out.glyphs.push_back({{x, bottom}, {x + a, lineTop}, {0, 0}, {1, 1}, c.hasColor ? c.color : s.color, {}});
            x += a;
        }
        // When a word was split, this index is also the next line's first character, so that line,
        // if shown, overwrites the caret with its own start.
        out.carets[l.end] = {{x, bottom}, l.height, static_cast<int>(li)};
        placed[l.end] = true;
        lineTop = bottom;
    }
    // Characters of lines cut off take the last shown caret.
    CaretPosition last = out.lines.empty() ? CaretPosition{{xMin + w * column, top}, base * lineFactor, 0}
                                           : CaretPosition{};
    for (size_t i = 0; i < out.carets.size(); ++i) {
        if (placed[i])
            last = out.carets[i];
        else
            out.carets[i] = last;
    }
}

// A wrap width of 0 turns wrapping off, so this is the widest line between explicit newlines,
// whatever the overflow mode.
float MonospaceTextLayout::PreferredWidth(std::string_view text, const TextGenerationSettings& s) {
    std::vector<Char> chars;
    std::vector<LineSpan> lines;
    Parse(text, s.richText, static_cast<float>(std::max(1, s.fontSize)), chars);
    SplitLines(chars, advance, lineHeight * s.lineSpacing, static_cast<float>(std::max(1, s.fontSize)), 0, lines);
    return MaxWidth(lines);
}

float MonospaceTextLayout::PreferredHeight(std::string_view text, const TextGenerationSettings& s) {
    std::vector<Char> chars;
    std::vector<LineSpan> lines;
    float base = static_cast<float>(std::max(1, s.fontSize));
    Parse(text, s.richText, base, chars);
    bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap;
    // The height depends on the width in the extents when wrapping; a width of 0 there means no
    // wrapping.
    SplitLines(chars, advance, lineHeight * s.lineSpacing, base, wrap ? s.extents.x : 0, lines);
    return TotalHeight(lines);
}

// Picks the line by height first, then the nearest caret on it. A layout without carets or lines
// gives 0.
int CaretIndexAt(const TextLayoutResult& layout, Vector2 p) {
    if (layout.carets.empty() || layout.lines.empty()) return 0;
    // The line under the point (above the first: the first; below the last: the last).
    int line = static_cast<int>(layout.lines.size()) - 1;
    for (size_t i = 0; i < layout.lines.size(); ++i)
        if (p.y >= layout.lines[i].top - layout.lines[i].height) {
            line = static_cast<int>(i);
            break;
        }
    const UITextLine& l = layout.lines[line];
    int best = l.startChar;
    float bestD = Mathf::Infinity;
    // The end index is included so that a point past the last character can select the caret after
    // it.
    for (int i = l.startChar; i <= l.endChar && i < static_cast<int>(layout.carets.size()); ++i) {
        float d = std::fabs(layout.carets[i].position.x - p.x);
        // The strict comparison gives a tie to the earlier caret: a point at 5 between carets at 0
        // and 10 picks the one at 0.
        if (d < bestD) {
            bestD = d;
            best = i;
        }
    }
    return best;
}

}  // namespace engine::ui
