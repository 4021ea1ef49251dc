/*
 * Turns text with inline tags into a flat list of characters, each holding an index into a table
 * of styles. ParseRichText walks the bytes once and at a '<' passes the tag body to ReadTag, which
 * reads values with ParseRichColor and ParseSize. An accepted tag changes the open depths or
 * stacks, and restyle then sets the style for the characters that follow. Tags yield no characters
 * but still advance the source positions.
 */
#include "engine/render/text/rich_text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string>

#include "engine/io/utf8.h"

namespace engine {

namespace {

// Limits how far a '<' looks for its '>', so stray brackets in long text stay cheap.
constexpr std::size_t kMaxTagBytes = 128;
constexpr float kMinSize = 1.0f, kMaxSize = 500.0f;

struct NamedColor { const char* name; std::uint32_t rgba; };
// The colour names that rich text understands, as common engines define them.
constexpr NamedColor kNamedColors[] = {
    {"aqua", 0x00ffffff},     {"black", 0x000000ff},  {"blue", 0x0000ffff},      {"brown", 0xa52a2aff},
    {"cyan", 0x00ffffff},     {"darkblue", 0x0000a0ff}, {"fuchsia", 0xff00ffff}, {"green", 0x008000ff},
    {"grey", 0x808080ff},     {"gray", 0x808080ff},   {"lightblue", 0xadd8e6ff}, {"lime", 0x00ff00ff},
    {"magenta", 0xff00ffff},  {"maroon", 0x800000ff}, {"navy", 0x000080ff},      {"olive", 0x808000ff},
    {"orange", 0xffa500ff},   {"purple", 0x800080ff}, {"red", 0xff0000ff},       {"silver", 0xc0c0c0ff},
    {"teal", 0x008080ff},     {"white", 0xffffffff},  {"yellow", 0xffff00ff},
};

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast matters: std::tolower is undefined for negative values, which UTF-8 bytes can be
    // where char is signed.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

Color FromRgba(std::uint32_t v) {
    return {((v >> 24) & 0xff) / 255.0f, ((v >> 16) & 0xff) / 255.0f, ((v >> 8) & 0xff) / 255.0f, (v & 0xff) / 255.0f};
}

// "14", "14.5", "150%", "+2", "-2", "14px": a size in pixels against base.
std::optional<float> ParseSize(std::string_view v, float base) {
    if (v.empty()) return std::nullopt;
    char sign = 0;
    if (v[0] == '+' || v[0] == '-') {
        sign = v[0];
        v.remove_prefix(1);
    }
    bool percent = false;
    // The length tests leave a bare "%" or "px" whole, and the number parse then rejects it.
    if (v.size() > 1 && v.back() == '%') {
        percent = true;
        v.remove_suffix(1);
    } else if (v.size() > 2 && v.substr(v.size() - 2) == "px") {
        v.remove_suffix(2);
    }
    // A sign and a percentage cannot be combined: "+50%" is refused.
    if (v.empty() || (percent && sign)) return std::nullopt;
    float number = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), number);
    // The whole text must be a number, so "14em" fails. Writing the test as !(number >= 0) also
    // refuses NaN and the second minus of "--2".
    if (ec != std::errc() || end != v.data() + v.size() || !(number >= 0)) return std::nullopt;
    // With base 14, "150%" gives 21, "+2" gives 16 and "-2" gives 12.
    float size = percent ? base * number / 100.0f : sign == '+' ? base + number : sign == '-' ? base - number : number;
    // "-20" against base 14 is refused here, while a small positive size such as 0.5 is raised to
    // kMinSize.
    if (!(size > 0)) return std::nullopt;
    return std::clamp(size, kMinSize, kMaxSize);
}

std::string_view Unquote(std::string_view v) {
    // The length test keeps a lone quote from matching itself as both ends.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) return v.substr(1, v.size() - 2);
    return v;
}

enum class TagKind { Bold, Italic, Color, Size };

struct Tag {
    TagKind kind;
    bool closing = false;
    Color color;
    float size = 0;
};

std::optional<Tag> ReadTag(std::string_view body, float baseSize) {
    if (body.empty()) return std::nullopt;
    bool closing = body[0] == '/';
    if (closing) body.remove_prefix(1);
    std::size_t eq = body.find('=');
    // Without '=' eq is npos and the whole body is the name. Spaces are not trimmed, so "b " is no
    // tag.
    std::string name = Lower(body.substr(0, eq));
    std::optional<std::string_view> value;
    if (eq != std::string_view::npos) value = Unquote(body.substr(eq + 1));
    Tag tag{};
    tag.closing = closing;
    if (name == "b") tag.kind = TagKind::Bold;
    else if (name == "i") tag.kind = TagKind::Italic;
    else if (name == "color") tag.kind = TagKind::Color;
    else if (name == "size") tag.kind = TagKind::Size;
    else return std::nullopt;
    if (closing || tag.kind == TagKind::Bold || tag.kind == TagKind::Italic) {
        if (value) return std::nullopt;  // "</b=x>", "<b=1>"
        return tag;
    }
    if (!value) return std::nullopt;     // "<color>", "<size>"
    if (tag.kind == TagKind::Color) {
        auto c = ParseRichColor(*value);
        if (!c) return std::nullopt;
        tag.color = *c;
    } else {
        auto s = ParseSize(*value, baseSize);
        if (!s) return std::nullopt;
        tag.size = *s;
    }
    return tag;
}

}  // namespace

std::optional<Color> ParseRichColor(std::string_view v) {
    if (!v.empty() && v[0] == '#') {
        std::string_view hex = v.substr(1);
        std::uint32_t digits[8];
        // Other lengths are refused before the loop, which also keeps the index within digits.
        if (hex.size() != 3 && hex.size() != 4 && hex.size() != 6 && hex.size() != 8) return std::nullopt;
        for (std::size_t i = 0; i < hex.size(); ++i) {
            int d = HexDigit(hex[i]);
            if (d < 0) return std::nullopt;
            digits[i] = static_cast<std::uint32_t>(d);
        }
        std::uint32_t rgba = 0;
        if (hex.size() <= 4) {  // one digit per channel, doubled
            for (std::size_t i = 0; i < 4; ++i) {
                // A missing fourth digit becomes f, so "#f80" expands to ff8800ff, fully opaque.
                std::uint32_t d = i < hex.size() ? digits[i] : 0xf;
                rgba = (rgba << 8) | (d << 4) | d;
            }
        } else {
            // Six digits are filled up with two f digits of alpha: "#ff8800" also gives ff8800ff.
            for (std::size_t i = 0; i < 8; ++i) rgba = (rgba << 4) | (i < hex.size() ? digits[i] : 0xf);
        }
        return FromRgba(rgba);
    }
    std::string name = Lower(v);
    for (const auto& c : kNamedColors)
        if (name == c.name) return FromRgba(c.rgba);
    return std::nullopt;
}

RichText ParseRichText(std::string_view text, bool rich, const RichStyle& base) {
    RichText out;
    out.styles.push_back(base);
    out.sourceBytes = static_cast<int>(text.size());
    // Each displayed character uses at least one byte, so this is an upper bound.
    out.chars.reserve(text.size());

    // Bold and italic need only a count of open tags; colour and size need stacks, so that a
    // closing tag brings back the enclosing value.
    int boldDepth = 0, italicDepth = 0;
    std::vector<Color> colors;
    std::vector<float> sizes;
    auto current = [&] {
        RichStyle s = base;
        // The base style is a floor: closing tags cannot remove bold or italic that came with it.
        s.bold = base.bold || boldDepth > 0;
        s.italic = base.italic || italicDepth > 0;
        if (!colors.empty()) s.color = colors.back();
        if (!sizes.empty()) s.size = sizes.back();
        return s;
    };
    std::uint16_t style = 0;
    auto restyle = [&] {
        RichStyle s = current();
        // A tag that changes nothing, such as a second nested <b>, keeps the index. Going back to
        // an earlier look can add an equal entry: "<b>x</b>y" makes base, bold, base.
        if (s == out.styles[style]) return;
        if (s == out.styles.back()) {
            // Style indices are 16 bits wide. Once the table is full, a new look is not recorded
            // and the characters keep the previous style.
            style = static_cast<std::uint16_t>(out.styles.size() - 1);
        } else if (out.styles.size() < 0xFFFF) {
            out.styles.push_back(s);
            style = static_cast<std::uint16_t>(out.styles.size() - 1);
        }
    };

    std::size_t pos = 0;
    int index = 0;
    char32_t cp;
    while (pos < text.size()) {
        if (rich && text[pos] == '<') {
            std::string_view rest = text.substr(pos + 1, kMaxTagBytes);
            // A second '<' before any '>' makes the first one plain text: in "a < b <b>x" only the
            // later bracket starts a tag.
            std::size_t close = rest.find_first_of("<>");
            if (close != std::string_view::npos && rest[close] == '>') {
                // Sizes refer to the base, not the enclosing tag: "50%" inside "200%" with base 14
                // gives 7.
                if (auto tag = ReadTag(rest.substr(0, close), base.size)) {
                    switch (tag->kind) {
                        // Stopping at zero keeps a stray </b> from cancelling a later <b>.
                        case TagKind::Bold: boldDepth = tag->closing ? std::max(0, boldDepth - 1) : boldDepth + 1; break;
                        case TagKind::Italic: italicDepth = tag->closing ? std::max(0, italicDepth - 1) : italicDepth + 1; break;
                        case TagKind::Color:
                            if (!tag->closing) colors.push_back(tag->color);
                            else if (!colors.empty()) colors.pop_back();
                            break;
                        case TagKind::Size:
                            if (!tag->closing) sizes.push_back(tag->size);
                            else if (!sizes.empty()) sizes.pop_back();
                            break;
                    }
                    restyle();
                    // The two extra bytes are the brackets: for "<b>" close is 1 and the tag is 3
                    // bytes long.
                    std::string_view whole = text.substr(pos, close + 2);
                    index += static_cast<int>(Utf8Length(whole));
                    pos += whole.size();
                    continue;
                }
            }
        }
        // Refused tags arrive here too: the '<' is emitted alone and scanning resumes at the next
        // character.
        std::size_t start = pos;
        Utf8Next(text, pos, cp);
        out.chars.push_back({cp, index, static_cast<int>(start), style});
        ++index;
    }
    // Tags are included: "<b>hi</b>" gives 9, with 'h' at index 3 and 'i' at 4.
    out.sourceChars = index;
    return out;
}

}  // namespace engine
