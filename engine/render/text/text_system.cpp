// Layout: rich text -> paragraphs -> bidi levels (FriBidi) -> font runs ->
// shaping (HarfBuzz) -> line breaking -> visual reordering -> quads.

#include <fribidi.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <list>
#include <map>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/render/text/font_library.h"
#include "engine/render/text/glyph_atlas.h"
#include "engine/render/text/rich_text.h"
#include "engine/render/text/text.h"
#include "engine/io/utf8.h"

namespace engine {

namespace {

// Every pixel size, whether from the settings, a size tag or best fit, is clamped to this range,
// so shaping never sees zero or a negative size.
constexpr int kMinPx = 1, kMaxPx = 500;
// Slack for float sums of advances: a text laid out again at exactly its own preferred width must
// not wrap because of the last bits of a rounding.
constexpr float kFitEpsilon = 0.01f;

bool IsLineBreak(char32_t c) { return c == U'\n' || c == U'\r' || c == 0x2028 || c == 0x2029; }

// Spaces that a wrapped line may end on (no-break spaces are not among them).
bool IsBreakSpace(char32_t c) {
    // The gap at 0x2007 is deliberate: the figure space is a no-break space, as are U+00A0 and
    // U+202F, which are absent too. The zero-width space U+200B is included and so gives an
    // invisible break opportunity.
    return c == U' ' || c == U'\t' || c == 0x3000 || c == 0x1680 || (c >= 0x2000 && c <= 0x2006) ||
           (c >= 0x2008 && c <= 0x200B) || c == 0x205F;
}

bool IsCjk(char32_t c) {
    // Besides ideographs this takes in CJK punctuation, kana, Hangul and the fullwidth forms, so
    // lines may also break between two Hangul syllables.
    return (c >= 0x2E80 && c <= 0x2FFF) || (c >= 0x3000 && c <= 0x303F) || (c >= 0x3040 && c <= 0x318F) ||
           (c >= 0x31F0 && c <= 0x31FF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
           (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x20000 && c <= 0x3FFFF);
}

bool Contains(std::u32string_view set, char32_t c) { return set.find(c) != std::u32string_view::npos; }

// Characters a line may not start with, and ones it may not end with.
constexpr std::u32string_view kNoLineStart =
    U")]}.,!?:;%、。，．：；！？）」』】〕〉》〗〙〛＞｝］”’々ゝゞーぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶ・…";
constexpr std::u32string_view kNoLineEnd = U"([{（「『【〔〈《〖〘〚＜｛［“‘";

// True if a line may end after a and the next one start with b. Between two non-CJK characters
// only a space opens a break, so "ab" stays whole, while a CJK character next to a Latin letter
// may be split from it.
bool BreakBetween(char32_t a, char32_t b) {
    if (IsBreakSpace(a)) return true;
    if (!IsCjk(a) && !IsCjk(b)) return false;
    // A space after a CJK character is refused here because the break comes after the space
    // instead; the space then hangs at the end of the line and does not start the next one.
    return !Contains(kNoLineStart, b) && !Contains(kNoLineEnd, a) && !IsBreakSpace(b);
}

// What HarfBuzz is given for a character: line breaks and controls become
// zero-width spaces, tabs plain spaces.
char32_t ShapingChar(char32_t c) {
    // The mapping is one to one, so an index into the shaped characters is also an index into the
    // displayed ones. A tab therefore gets the width of one space, not a tab stop.
    if (c == U'\t') return U' ';
    if (IsLineBreak(c) || c < 0x20 || (c >= 0x7F && c < 0xA0)) return 0x200B;
    return c;
}

// Copies the bytes of a value into a cache key. Use it with plain values that hold no pointers and
// no padding, since equality of keys is equality of bytes.
template <class T>
void AppendRaw(std::string& s, const T& v) {
    s.append(reinterpret_cast<const char*>(&v), sizeof(v));
}

}  // namespace

// ---------------------------------------------------------------------------

struct TextSystem::Impl {
    FontLibrary fonts;
    // Atlas glyphs and quads name a page by its index in this vector, so pages must not be
    // reordered or removed while layouts are in use.
    std::vector<std::unique_ptr<AtlasPage>> pages;
    std::map<std::pair<int, int>, std::unique_ptr<GlyphAtlas>> atlases;  // (px, style)
    // One buffer serves all shaping calls and is cleared at the start of each, so two layouts of
    // the same system must not run at the same time.
    hb_buffer_t* buffer = hb_buffer_create();
    bool warnedNoFonts = false;

    struct Entry { std::string key; std::shared_ptr<const TextLayout> layout; };
    // Most recently used entry first. The list owns the key strings, and its nodes stay at one
    // address when others are added, moved or removed.
    std::list<Entry> lru;
    // The keys are views into the strings of the list nodes, so an index entry must be erased
    // before its node is.
    std::unordered_map<std::string_view, std::list<Entry>::iterator> index;
    std::size_t capacity = 8192;  // a few large canvases of labels, each measured and laid out
    // Sum of the key sizes only; the glyphs and carets of the layouts are not counted against the
    // byte limit.
    std::size_t cachedBytes = 0;
    static constexpr std::size_t kCacheBytes = 8u << 20;  // text held by the cache

    ~Impl() { hb_buffer_destroy(buffer); }

    // Returns the atlas for one size and style, creating it on first use. The style is the bit
    // pair from StyleBits: 1 bold, 2 italic, 3 both.
    GlyphAtlas& Atlas(int px, int style) {
        auto& slot = atlases[{px, style}];
        if (!slot) slot = std::make_unique<GlyphAtlas>(px, static_cast<FontStyle>(style), pages);
        return *slot;
    }

    // Drops entries from the least recently used end until both limits hold. A single key larger
    // than the byte limit is evicted as soon as it is inserted; its layout lives on in the pointer
    // the caller gets.
    void Evict() {
        while (!lru.empty() && (lru.size() > capacity || cachedBytes > kCacheBytes)) {
            cachedBytes -= lru.back().key.size();
            index.erase(lru.back().key);
            lru.pop_back();
        }
    }

    // Named fonts by their folded name: chain position, or -1 (not found, logged once).
    std::unordered_map<std::string, int> namedFonts;
    int FontIndex(std::string_view font);

    TextLayout Layout(std::string_view text, const TextSettings& settings);
};

namespace {
// "DejaVu Sans", "DejaVuSans" and "dejavu-sans" name the same family.
std::string FoldFontName(std::string_view name) {
    std::string out;
    // The casts to unsigned char are required: passing a negative char to isalnum or tolower is
    // undefined, and bytes of UTF-8 sequences can be negative.
    for (char c : name)
        if (std::isalnum(static_cast<unsigned char>(c))) out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return out;
}
}  // namespace

// Looks the folded name up in the memo, then in the loaded families, then on disk. The outcome is
// stored even when nothing was found, so a missing font costs one disk search and one warning, not
// one per layout.
int TextSystem::Impl::FontIndex(std::string_view font) {
    if (font.empty()) return -1;
    std::string folded = FoldFontName(font);
    if (auto it = namedFonts.find(folded); it != namedFonts.end()) return it->second;
    int found = -1;
    for (int i = 0; i < fonts.FamilyCount() && found < 0; ++i)
        if (FoldFontName(fonts.FamilyName(i)) == folded) found = i;
    if (found < 0) {
        // A font outside the chain: a file of that name, else the family by fontconfig.
        std::string name(font);
        std::string path;
        for (const char* ext : {".ttf", ".otf", ".ttc"})
            if (path.empty()) path = FindFontFile(name + ext);
        if (path.empty()) path = FindFontFile(name + ".ttf", name);
        FontFamilyFiles files;
        files.name = name;
        files.regular = path;
        // The new family takes the last position, so indices handed out earlier stay valid.
        if (!path.empty() && fonts.AddFamily(files)) found = fonts.FamilyCount() - 1;
        else Log::Warning("[Text] font not found: " + name + "; the default font is used");
    }
    namedFonts.emplace(std::move(folded), found);
    return found;
}

// One layout: scratch state over the displayed characters of the text.
class Layouter {
public:
    // Settles the base size and font first, then parses the markup with them as the base style.
    // All later work runs over the parsed characters.
    Layouter(TextSystem::Impl& sys, std::string_view text, const TextSettings& settings)
        : sys_(sys), fonts_(sys.fonts), s_(Sanitized(settings)) {
        basePx_ = std::clamp(settings.fontSize, kMinPx, kMaxPx);
        fontSlot_ = sys.FontIndex(settings.font);
        RichStyle base;
        base.size = static_cast<float>(basePx_);
        // The font style is read as two bits: 1 is bold and 2 is italic, so 3 means both.
        base.bold = (static_cast<int>(settings.fontStyle) & 1) != 0;
        base.italic = (static_cast<int>(settings.fontStyle) & 2) != 0;
        base.color = settings.color;
        rich_ = ParseRichText(text, settings.richText, base);
    }

    // Prepare must come first and runs once, as nothing in it depends on the size. Shape and
    // BreakLines go together for each size tried, and Place reads what the last pair left behind.
    TextLayout Run() {
        Prepare();
        int px = basePx_;
        if (s_.resizeTextForBestFit) px = BestFit();
        // Best fit ends on whichever size it probed last, which need not be the one it chose, so
        // the text is shaped and broken again at the final size.
        Shape(px);
        BreakLines();
        TextLayout out;
        out.fontSize = px;
        out.charCount = rich_.sourceChars;
        out.brokeWord = brokeWord_;
        Place(out);
        return out;
    }

private:
    // Non-finite numbers would spread through every position.
    static TextSettings Sanitized(TextSettings s) {
        if (!std::isfinite(s.width)) s.width = 0;
        if (!std::isfinite(s.height)) s.height = 0;
        if (!std::isfinite(s.lineSpacing)) s.lineSpacing = 1;
        return s;
    }

    // Ranges in these structs are half open and index the displayed characters, except glyphBegin
    // and glyphEnd, which index glyphs_. A paragraph includes its closing line break.
    struct Paragraph { int begin, end, baseLevel; };
    struct ShapedRun { int begin, end, level, px, style; FaceRef face; int glyphBegin, glyphEnd; };
    // The cluster is the lowest character index the glyph stands for; advance and offsets are in
    // pixels.
    struct Glyph { std::uint32_t id; int cluster; float advance, dx, dy; };
    // begin <= hang <= end. Characters from hang to end are trailing spaces or the line break:
    // they get caret positions but add nothing to the width and draw no quads.
    struct Line { int begin, end, hang, para; };
    // The part of one shaped run that falls on one line; Place reorders these pieces and not
    // single glyphs.
    struct SubRun { int run, begin, end, level; };

    int N() const { return static_cast<int>(rich_.chars.size()); }
    const RichStyle& StyleOf(int i) const { return rich_.styles[rich_.chars[i].style]; }
    int StyleBits(int i) const { return (StyleOf(i).bold ? 1 : 0) | (StyleOf(i).italic ? 2 : 0); }
    // Scales sized spans along with the base size: with a base of 14 fitted to 28 the scale is 2,
    // so a span of size 20 becomes 40.
    int PxOf(int i, float scale) const {
        return std::clamp(static_cast<int>(std::lround(StyleOf(i).size * scale)), kMinPx, kMaxPx);
    }

    // Size-independent work: paragraphs, bidi levels, scripts, fonts, break opportunities.
    void Prepare() {
        const int n = N();
        shapeCps_.resize(n);
        levels_.assign(n, 0);
        scripts_.resize(n);
        faces_.resize(n);
        breakAfter_.assign(n, 0);
        for (int i = 0; i < n; ++i) shapeCps_[i] = ShapingChar(rich_.chars[i].cp);

        // Splits at line breaks. "a\r\nb" gives [0,3) and [3,4): the CR is skipped because an LF
        // follows. An empty text gives the single paragraph [0,0), so there is at least one line
        // for the carets to stand on.
        int start = 0;
        for (int i = 0; i < n; ++i) {
            char32_t c = rich_.chars[i].cp;
            if (!IsLineBreak(c)) continue;
            if (c == U'\r' && i + 1 < n && rich_.chars[i + 1].cp == U'\n') continue;  // CR LF ends at the LF
            paragraphs_.push_back({start, i + 1, 0});
            start = i + 1;
        }
        paragraphs_.push_back({start, n, 0});  // the last one, empty after a final line break
        for (auto& p : paragraphs_) Bidi(p);

        hb_unicode_funcs_t* ufuncs = hb_unicode_funcs_get_default();
        for (const auto& p : paragraphs_) {
            // Scripts are resolved in two passes, so digits, spaces and punctuation do not cut a
            // word's run apart. In "abc 1" the forward pass gives the space and the digit the
            // Latin script.
            hb_script_t last = HB_SCRIPT_INVALID;
            for (int i = p.begin; i < p.end; ++i) {
                hb_script_t sc = hb_unicode_script(ufuncs, shapeCps_[i]);
                bool weak = sc == HB_SCRIPT_COMMON || sc == HB_SCRIPT_INHERITED || sc == HB_SCRIPT_UNKNOWN;
                if (!weak) last = sc;
                scripts_[i] = weak ? last : sc;  // weak ones follow the script before them
            }
            // The backward pass fills weak characters at the start of the paragraph from the first
            // strong one after them, as in "1 abc". If the paragraph has no strong character, as
            // in "123", all of them become common.
            hb_script_t next = HB_SCRIPT_INVALID;
            for (int i = p.end - 1; i >= p.begin; --i) {
                if (scripts_[i] == HB_SCRIPT_INVALID) scripts_[i] = next == HB_SCRIPT_INVALID ? HB_SCRIPT_COMMON : next;
                else next = scripts_[i];
            }
            int prevSlot = fontSlot_;
            for (int i = p.begin; i < p.end; ++i) {
                // The script is looked up again because scripts_ now holds the resolved value,
                // which no longer tells whether the character was weak by itself.
                hb_script_t sc = hb_unicode_script(ufuncs, shapeCps_[i]);
                bool weak = sc == HB_SCRIPT_COMMON || sc == HB_SCRIPT_INHERITED || sc == HB_SCRIPT_UNKNOWN;
                // A weak character first tries the family of the character before it, so a space
                // or combining mark after a fallback glyph stays in that font and in the same run.
                faces_[i] = fonts_.FaceFor(shapeCps_[i], StyleBits(i), weak ? prevSlot : fontSlot_);
                prevSlot = faces_[i].slot;
            }
            // Stops one short of the end: the paragraph's last character needs no opportunity,
            // since BreakLines closes the line there anyway.
            for (int i = p.begin; i + 1 < p.end; ++i)
                breakAfter_[i] = BreakBetween(rich_.chars[i].cp, rich_.chars[i + 1].cp) ? 1 : 0;
        }
    }

    void Bidi(Paragraph& p) {
        const int len = p.end - p.begin;
        bool any = false;
        // The first right-to-left block, Hebrew, starts at 0x0590, and so do all explicit
        // direction controls lie above it. Plain Latin, Greek or Cyrillic text skips FriBidi
        // entirely.
        for (int i = p.begin; i < p.end && !any; ++i) any = rich_.chars[i].cp >= 0x0590;
        if (!any || len == 0) return;  // no right-to-left text: level 0 throughout
        std::vector<FriBidiChar> str(len);
        // The original characters are used here, not the ones prepared for shaping, because tabs
        // and line breaks have bidi types of their own.
        for (int i = 0; i < len; ++i) str[i] = rich_.chars[p.begin + i].cp;
        std::vector<FriBidiCharType> types(len);
        std::vector<FriBidiBracketType> brackets(len);
        std::vector<FriBidiLevel> levels(len);
        fribidi_get_bidi_types(str.data(), len, types.data());
        fribidi_get_bracket_types(str.data(), len, types.data(), brackets.data());
        // Neutral on input: FriBidi takes the direction from the first strong character and writes
        // it back, and a paragraph without one stays left to right.
        FriBidiParType dir = FRIBIDI_PAR_ON;
        // Zero signals failure; the paragraph then keeps level 0 and is laid out left to right.
        if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), len, &dir, levels.data()) == 0) return;
        p.baseLevel = FRIBIDI_IS_RTL(dir) ? 1 : 0;
        for (int i = 0; i < len; ++i) levels_[p.begin + i] = levels[i];
    }

    // Size-dependent: runs, glyphs and the advance of each cluster.
    void Shape(int px) {
        curPx_ = px;
        const float scale = static_cast<float>(px) / static_cast<float>(basePx_);
        const int n = N();
        runs_.clear();
        glyphs_.clear();
        advance_.assign(n, 0.0f);
        clusterStart_.assign(n, 0);
        px_.resize(n);
        for (int i = 0; i < n; ++i) px_[i] = PxOf(i, scale);
        for (const auto& p : paragraphs_) {
            int i = p.begin;
            while (i < p.end) {
                int j = i + 1;
                // HarfBuzz shapes one font, size, direction and script per call, so a change in
                // any of these ends the run; the style bits count as well because they select the
                // atlas. Colour does not, so a colour tag inside a word leaves kerning and
                // ligatures intact.
                while (j < p.end && levels_[j] == levels_[i] && faces_[j] == faces_[i] && px_[j] == px_[i] &&
                       scripts_[j] == scripts_[i] && StyleBits(j) == StyleBits(i))
                    ++j;
                ShapeRun(p, i, j);
                i = j;
            }
        }
    }

    // Shapes one run and appends it, with its glyphs, in text order. Place relies on runs_ being
    // sorted by position.
    void ShapeRun(const Paragraph& p, int begin, int end) {
        ShapedRun run{begin, end, levels_[begin], px_[begin], StyleBits(begin), faces_[begin], 0, 0};
        hb_buffer_t* buf = sys_.buffer;
        hb_buffer_clear_contents(buf);
        // The whole paragraph is passed with the run marked as the item inside it, so Arabic
        // letters at a run's edge still join by their neighbours. Cluster values therefore count
        // from the paragraph's start, and p.begin is added back below.
        hb_buffer_add_codepoints(buf, reinterpret_cast<const hb_codepoint_t*>(shapeCps_.data() + p.begin),
                                 p.end - p.begin, static_cast<unsigned>(begin - p.begin),
                                 end - begin);
        // Odd bidi levels are right to left. HarfBuzz returns glyphs in visual order, left to
        // right, in both cases.
        hb_buffer_set_direction(buf, (run.level & 1) ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        hb_buffer_set_script(buf, scripts_[begin]);
        // No language: shaping must not follow the process locale.
        hb_shape(run.face.face->HbFont(run.px), buf, nullptr, 0);
        unsigned count = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &count);
        // Synthetic bold widens each glyph as FreeType's emboldening does.
        const float extra = (run.face.synth & kSynthBold) ? run.px / 24.0f : 0.0f;
        run.glyphBegin = static_cast<int>(glyphs_.size());
        for (unsigned g = 0; g < count; ++g) {
            int cluster = p.begin + static_cast<int>(info[g].cluster);
            // Positions come in 64ths of a pixel: 640 is 10 pixels.
            float adv = pos[g].x_advance / 64.0f;
            // Zero advances are left alone, or combining marks would push the following glyphs
            // away. At 24 px each other glyph gains one pixel.
            if (adv != 0) adv += extra;
            glyphs_.push_back({info[g].codepoint, cluster, adv, pos[g].x_offset / 64.0f, pos[g].y_offset / 64.0f});
            // A cluster's whole advance sits on its first character and its other characters keep
            // 0. The sum over any range that starts and ends at clusters is thus its width.
            advance_[cluster] += adv;
            clusterStart_[cluster] = 1;
        }
        run.glyphEnd = static_cast<int>(glyphs_.size());
        runs_.push_back(run);
    }

    // Greedy breaking: at the last opportunity before the width runs out, or
    // inside a word that alone is wider than the line.
    void BreakLines() {
        lines_.clear();
        brokeWord_ = false;
        const bool wrap = s_.horizontalOverflow == HorizontalWrapMode::Wrap;
        const float maxW = s_.width + kFitEpsilon;
        for (int pi = 0; pi < static_cast<int>(paragraphs_.size()); ++pi) {
            const Paragraph& p = paragraphs_[pi];
            int lineStart = p.begin, lastBreak = -1;
            float width = 0;
            for (int c = p.begin; c < p.end; ++c) {
                char32_t cp = rich_.chars[c].cp;
                bool space = IsBreakSpace(cp) || IsLineBreak(cp);
                // Spaces never trigger a wrap, since they may hang past the edge. The test runs
                // only at cluster starts, so a ligature is not cut, and c > lineStart leaves at
                // least one cluster on a line however narrow it is.
                if (wrap && !space && clusterStart_[c] && c > lineStart && width + advance_[c] > maxW) {
                    if (lastBreak > lineStart && lastBreak <= c) {
                        EmitLine(lineStart, lastBreak, pi, true);
                        lineStart = lastBreak;
                        width = 0;
                        // The characters between the break and c move to the new line, so their
                        // advances have to be counted again.
                        for (int k = lineStart; k < c; ++k) width += advance_[k];
                    }
                    // Tested again after the wrap above, because the part carried over may itself
                    // be too wide with this cluster added.
                    if (c > lineStart && width + advance_[c] > maxW) {  // the word alone is too wide
                        EmitLine(lineStart, c, pi, true);
                        brokeWord_ = true;
                        lineStart = c;
                        width = 0;
                    }
                    // A used opportunity lies at or before the new line start and must not be
                    // taken twice.
                    lastBreak = -1;
                }
                width += advance_[c];
                // An opportunity inside a cluster is ignored, as the glyphs on both sides of it
                // cannot be separated.
                if (breakAfter_[c] && (c + 1 == p.end || clusterStart_[c + 1])) lastBreak = c + 1;
            }
            EmitLine(lineStart, p.end, pi, false);
        }
    }

    void EmitLine(int begin, int end, int para, bool wrapped) {
        // On a paragraph's last line trailing spaces still count toward the width, so "ab  "
        // measures wider than "ab".
        int hang = end;
        // A wrapped line hangs its trailing spaces; a paragraph's last line only its break.
        while (hang > begin && (IsLineBreak(rich_.chars[hang - 1].cp) ||
                                (wrapped && IsBreakSpace(rich_.chars[hang - 1].cp))))
            --hang;
        lines_.push_back({begin, end, hang, para});
    }

    // Heights of the broken lines at the current size.
    void MeasureLines() {
        const int count = static_cast<int>(lines_.size());
        lineAscent_.assign(count, 0);
        lineDescent_.assign(count, 0);
        lineWidth_.assign(count, 0);
        baselineDepth_.assign(count, 0);
        // Metrics are looked up once per distinct size in a call. References into an unordered_map
        // survive later insertions, which lets the lambda return one.
        std::unordered_map<int, LineMetrics> metrics;
        auto metricsAt = [&](int px) -> const LineMetrics& {
            auto it = metrics.find(px);
            if (it == metrics.end()) it = metrics.emplace(px, fonts_.Metrics(px, fontSlot_)).first;
            return it->second;
        };
        for (int l = 0; l < count; ++l) {
            const Line& line = lines_[l];
            // The tallest size on the line sets its height; an empty line has the text's size.
            int px = line.begin < line.end ? 0 : curPx_;
            // The line break character takes part too, so a line holding nothing else still gets
            // the height of its own style.
            for (int c = line.begin; c < line.end; ++c) px = std::max(px, px_[c]);
            const LineMetrics& m = metricsAt(px);
            float asc = m.ascent, desc = m.descent, gap = m.gap;
            lineAscent_[l] = asc;
            lineDescent_[l] = desc;
            float w = 0;
            for (int c = line.begin; c < line.hang; ++c) w += advance_[c];
            lineWidth_[l] = w;
            if (l == 0) {
                baselineDepth_[l] = asc;
            } else {
                // Depths grow downward from the top of the block. With descent 4, gap 2, ascent 16
                // and spacing 1.5, the baseline lies 33 below the one before; the first line is
                // not affected by the spacing.
                baselineDepth_[l] = baselineDepth_[l - 1] + (lineDescent_[l - 1] + gap + asc) * s_.lineSpacing;
            }
        }
        totalHeight_ = count ? baselineDepth_[count - 1] + lineDescent_[count - 1] : 0;
        maxWidth_ = count ? *std::max_element(lineWidth_.begin(), lineWidth_.end()) : 0;
    }

    // A size at which a word had to be cut is refused even if the pieces fit. The width test
    // matters when wrapping is off and lines may run past the box.
    bool Fits() {
        MeasureLines();
        return !brokeWord_ && maxWidth_ <= s_.width + kFitEpsilon && totalHeight_ <= s_.height + kFitEpsilon;
    }

    int BestFit() {
        int lo = std::clamp(s_.resizeTextMinSize, kMinPx, kMaxPx);
        // The lower bound is the minimum already chosen, so a maximum below the minimum leaves one
        // size to try.
        int hi = std::clamp(s_.resizeTextMaxSize, lo, kMaxPx);
        // If no size fits, the minimum is returned and the text overflows or is truncated.
        int best = lo;
        while (lo <= hi) {  // sizes that fit form a prefix: find its end
            // For sizes 10 to 40 the first probe is 25; if it fits the search goes on in 26 to 40,
            // otherwise in 10 to 24.
            int mid = lo + (hi - lo) / 2;
            Shape(mid);
            BreakLines();
            if (Fits()) best = mid, lo = mid + 1;
            else hi = mid - 1;
        }
        return best;
    }

    // Glyph indices of run r whose clusters lie in [begin, end), in visual order.
    std::pair<int, int> GlyphRange(const ShapedRun& r, int begin, int end) const {
        auto first = glyphs_.begin() + r.glyphBegin, last = glyphs_.begin() + r.glyphEnd;
        std::vector<Glyph>::const_iterator a, b;
        if (r.level & 1) {  // clusters descend
            a = std::partition_point(first, last, [&](const Glyph& g) { return g.cluster >= end; });
            b = std::partition_point(a, last, [&](const Glyph& g) { return g.cluster >= begin; });
        } else {
            a = std::partition_point(first, last, [&](const Glyph& g) { return g.cluster < begin; });
            b = std::partition_point(a, last, [&](const Glyph& g) { return g.cluster < end; });
        }
        return {static_cast<int>(a - glyphs_.begin()), static_cast<int>(b - glyphs_.begin())};
    }

    // Turns the broken lines into quads, line records and caret stops. The y axis points up with 0
    // at the bottom of the box, while baselineDepth_ grows downward, hence the subtractions.
    void Place(TextLayout& out) {
        MeasureLines();
        const int n = N();
        const int count = static_cast<int>(lines_.size());
        out.size = {maxWidth_, totalHeight_};
        out.quads.reserve(glyphs_.size());

        int visible = count;
        if (s_.verticalOverflow == VerticalWrapMode::Truncate) {
            visible = 0;
            // Only whole lines are kept. With lines ending at depths 20, 40 and 60 and a height of
            // 50, two stay visible.
            while (visible < count && baselineDepth_[visible] + lineDescent_[visible] <= s_.height + kFitEpsilon)
                ++visible;
            out.truncated = visible < count;
        }
        float blockHeight = visible > 0 ? baselineDepth_[visible - 1] + lineDescent_[visible - 1] : totalHeight_;
        int anchor = static_cast<int>(s_.alignment);
        // Anchors are numbered in rows of three: 7 is column 1, row 2, so centred at the bottom.
        int column = anchor % 3, row = anchor / 3;
        // For a height of 100 and a block of 40, the top lies at 100, 70 or 40 for upper, middle
        // and lower alignment.
        float top = row == 0 ? s_.height : row == 1 ? (s_.height + blockHeight) * 0.5f : blockHeight;

        lead_.assign(n, 0);
        trail_.assign(n, 0);
        lineOf_.assign(n, 0);
        std::vector<float> lineX(count);
        // Lines and runs both follow text order, so the cursor only moves forward. A run that
        // spans several lines is not passed until a line starts at or after its end.
        std::size_t runCursor = 0;
        std::vector<SubRun> subs;
        for (int l = 0; l < count; ++l) {
            const Line& line = lines_[l];
            const Paragraph& para = paragraphs_[line.para];
            float width = lineWidth_[l];
            float x0 = column == 0 ? 0 : column == 1 ? (s_.width - width) * 0.5f : s_.width - width;
            lineX[l] = x0;
            float baseline = top - baselineDepth_[l];
            TextLine tl;
            tl.firstChar = line.begin < n ? rich_.chars[line.begin].charIndex : rich_.sourceChars;
            tl.endChar = line.end < n ? rich_.chars[line.end].charIndex : rich_.sourceChars;
            tl.baseline = baseline;
            tl.top = baseline + lineAscent_[l];
            tl.bottom = baseline - lineDescent_[l];
            tl.left = x0;
            tl.width = width;
            // Truncated lines are still recorded and measured, so carets and hit tests cover the
            // whole text.
            tl.visible = l < visible;
            out.lines.push_back(tl);
            for (int c = line.begin; c < line.end; ++c) lineOf_[c] = l;

            // Pieces of runs on the line, then rule L2: reverse every maximal
            // sequence at or above each level, from the highest down to the lowest odd one.
            subs.clear();
            while (runCursor < runs_.size() && runs_[runCursor].end <= line.begin) ++runCursor;
            for (std::size_t r = runCursor; r < runs_.size() && runs_[r].begin < line.hang; ++r) {
                // Clips the run to the line and stops at hang, which keeps hanging characters out
                // of the reordering and the drawing.
                int a = std::max(runs_[r].begin, line.begin), b = std::min(runs_[r].end, line.hang);
                if (a < b) subs.push_back({static_cast<int>(r), a, b, runs_[r].level});
            }
            // Without an odd level minOdd stays at 255 and the loop below does not run, so plain
            // left-to-right lines keep their order.
            int maxLevel = 0, minOdd = 255;
            for (const auto& sr : subs) {
                maxLevel = std::max(maxLevel, sr.level);
                if (sr.level & 1) minOdd = std::min(minOdd, sr.level);
            }
            // Pieces A B C D at levels 0 1 2 1: level 2 reverses C alone, then level 1 reverses B
            // C D, which gives A D C B.
            for (int lvl = maxLevel; lvl >= minOdd && lvl > 0; --lvl) {
                for (std::size_t i = 0; i < subs.size();) {
                    if (subs[i].level < lvl) { ++i; continue; }
                    std::size_t j = i;
                    while (j < subs.size() && subs[j].level >= lvl) ++j;
                    std::reverse(subs.begin() + static_cast<std::ptrdiff_t>(i), subs.begin() + static_cast<std::ptrdiff_t>(j));
                    i = j;
                }
            }

            // The pen counts from the line's left edge; x0 is added where a position is stored.
            float pen = 0;
            for (const auto& sr : subs) {
                const ShapedRun& run = runs_[sr.run];
                auto [g0, g1] = GlyphRange(run, sr.begin, sr.end);
                const bool rtl = run.level & 1;
                // Truncated lines get no atlas, so their glyphs are neither fetched nor drawn,
                // though the pen still moves to place their carets.
                GlyphAtlas* atlas = l < visible ? &sys_.Atlas(run.px, run.style) : nullptr;
                for (int g = g0; g < g1; ++g) {
                    const Glyph& gl = glyphs_[g];
                    // Cluster extents, in visual x.
                    float& lo = lead_[gl.cluster];
                    float& hi = trail_[gl.cluster];
                    // The first glyph of a cluster resets the extent and further ones widen it, so
                    // a base letter and its marks share one extent.
                    if (g == g0 || glyphs_[g - 1].cluster != gl.cluster) lo = pen, hi = pen;
                    hi = std::max(hi, pen + gl.advance);
                    lo = std::min(lo, pen);
                    if (atlas) EmitQuad(out, *atlas, run, gl, x0 + pen, baseline);
                    pen += gl.advance;
                }
                // Spread each cluster over its characters, leading edge first.
                for (int c = sr.begin; c < sr.end;) {
                    int e = c + 1;
                    while (e < sr.end && !clusterStart_[e]) ++e;
                    // Read before the inner loop overwrites them. A ligature of three characters
                    // 12 wide has a step of 4: leading edges fall at 0, 4 and 8 left to right, or
                    // at 12, 8 and 4 right to left.
                    float lo = lead_[c], hi = trail_[c], step = (hi - lo) / static_cast<float>(e - c);
                    for (int k = c; k < e; ++k) {
                        float a = rtl ? hi - step * (k - c) : lo + step * (k - c);
                        float b = rtl ? a - step : a + step;
                        lead_[k] = x0 + a;
                        trail_[k] = x0 + b;
                    }
                    c = e;
                }
            }
            // Hanging spaces and the line break sit past the end in the paragraph's direction.
            const bool rtlPara = para.baseLevel & 1;
            // Left to right the hanging part starts at the right end and grows rightward; right to
            // left it starts at the left end and grows leftward.
            float hx = rtlPara ? 0 : width;
            for (int c = line.hang; c < line.end; ++c) {
                float a = advance_[c];
                lead_[c] = x0 + hx;
                hx += rtlPara ? -a : a;
                trail_[c] = x0 + hx;
            }
        }

        // Caret stops before each displayed character, and one after the last.
        out.carets.reserve(n + 1);
        // The extra round with b == n makes the end stop, so even an empty text has one caret.
        for (int b = 0; b <= n; ++b) {
            CaretStop stop;
            int l;
            float x;
            if (b < n) {
                l = lineOf_[b];
                x = lead_[b];
                stop.charIndex = rich_.chars[b].charIndex;
                stop.byteOffset = rich_.chars[b].byteOffset;
            } else {
                l = count - 1;
                // After a final line break the end caret stands at the start of the empty last
                // line; otherwise it takes the trailing edge of the last character.
                bool afterBreak = n == 0 || IsLineBreak(rich_.chars[n - 1].cp);
                x = afterBreak ? lineX[l] : trail_[n - 1];
                if (!afterBreak) l = lineOf_[n - 1];
                stop.charIndex = rich_.sourceChars;
                stop.byteOffset = rich_.sourceBytes;
            }
            stop.line = l;
            stop.x = x;
            stop.top = out.lines[l].top;
            stop.bottom = out.lines[l].bottom;
            out.carets.push_back(stop);
        }
    }

    // Places one glyph image from the atlas at the pen and appends it as a quad.
    void EmitQuad(TextLayout& out, GlyphAtlas& atlas, const ShapedRun& run, const Glyph& g, float penX,
                  float baseline) {
        const AtlasGlyph& ag = atlas.Get(run.face, g.id);
        // A negative page means there is no image to draw, so no quad is made.
        if (ag.page < 0) return;
        const AtlasPage& page = *sys_.pages[ag.page];
        GlyphQuad q;
        // Only the drawn position is rounded to whole pixels, so glyph texels line up with the
        // screen's; the pen keeps its fraction and errors do not add up along the line.
        float left = std::round(penX + g.dx) + static_cast<float>(ag.left);
        float topY = std::round(baseline + g.dy) + static_cast<float>(ag.top);
        q.rect = Rect(left, topY - static_cast<float>(ag.h), static_cast<float>(ag.w), static_cast<float>(ag.h));
        float iw = 1.0f / static_cast<float>(page.width), ih = 1.0f / static_cast<float>(page.height);
        // Texture coordinates are fractions of the page: x 256 on a page 1024 wide becomes 0.25.
        q.uv = Rect(ag.x * iw, ag.y * ih, ag.w * iw, ag.h * ih);
        q.page = ag.page;
        // A ligature across a colour change takes the colour of its first character.
        const RichChar& rc = rich_.chars[g.cluster];
        q.color = rich_.styles[rc.style].color;
        q.charIndex = rc.charIndex;
        q.glyph = g.id;
        q.font = run.face.slot;
        out.quads.push_back(q);
    }

    // Members are initialised in this order, and the constructor body uses these references to
    // find the font before it parses.
    TextSystem::Impl& sys_;
    FontLibrary& fonts_;
    const TextSettings s_;
    int basePx_ = 14;
    int fontSlot_ = -1;  // the family the text names; -1: the chain order
    // The size of the last Shape call; it gives empty lines their height.
    int curPx_ = 14;
    RichText rich_;
    std::vector<Paragraph> paragraphs_;
    std::vector<char32_t> shapeCps_;
    std::vector<int> levels_;
    std::vector<hb_script_t> scripts_;
    std::vector<FaceRef> faces_;
    // One flag per displayed character. breakAfter_ comes from Prepare and holds for all sizes,
    // while clusterStart_ is refilled by each Shape.
    std::vector<std::uint8_t> breakAfter_, clusterStart_;
    std::vector<int> px_;
    std::vector<float> advance_;
    std::vector<ShapedRun> runs_;
    std::vector<Glyph> glyphs_;
    std::vector<Line> lines_;
    bool brokeWord_ = false;
    std::vector<float> lineAscent_, lineDescent_, lineWidth_, baselineDepth_;
    float totalHeight_ = 0, maxWidth_ = 0;
    // Leading and trailing edge per character. Place first uses the slot of each cluster's first
    // character for the cluster's extent, then overwrites it with final x positions.
    std::vector<float> lead_, trail_;
    std::vector<int> lineOf_;
};

// Computes a layout without touching the layout cache, though the atlases, named fonts and shaping
// buffer are shared and may change.
TextLayout TextSystem::Impl::Layout(std::string_view text, const TextSettings& settings) {
    if (fonts.FamilyCount() == 0) {
        if (!warnedNoFonts) Log::Error("[Text] no fonts: text is not drawn");
        // The error is logged once per system, not once per layout.
        warnedNoFonts = true;
        TextLayout out;
        RichStyle base;
        RichText rich = ParseRichText(text, settings.richText, base);
        out.fontSize = settings.fontSize;
        out.charCount = rich.sourceChars;
        out.lines.push_back({0, rich.sourceChars, 0, 0, 0, 0, 0, true});
        // Without fonts the layout still has a line and all caret stops, at position zero, so code
        // that steps through characters keeps working.
        for (const auto& c : rich.chars) out.carets.push_back({c.charIndex, c.byteOffset, 0, 0, 0, 0});
        out.carets.push_back({rich.sourceChars, rich.sourceBytes, 0, 0, 0, 0});
        return out;
    }
    return Layouter(*this, text, settings).Run();
}

// ---------------------------------------------------------------------------

int TextLayout::HitTest(Vector2 p) const {
    if (carets.empty()) return 0;
    int best = 0;
    // The nearest line by vertical distance is found first, then the nearest caret on it. Points
    // above or below the text thus land on the first or last line.
    float bestDy = Mathf::Infinity;
    for (int l = 0; l < static_cast<int>(lines.size()); ++l) {
        float dy = p.y > lines[l].top ? p.y - lines[l].top : p.y < lines[l].bottom ? lines[l].bottom - p.y : 0;
        // The strict comparison leaves ties with the earlier line; the caret search below treats
        // ties the same way.
        if (dy < bestDy) bestDy = dy, best = l;
    }
    const CaretStop* hit = nullptr;
    for (const auto& c : carets)
        if (c.line == best && (!hit || std::fabs(c.x - p.x) < std::fabs(hit->x - p.x))) hit = &c;
    return hit ? hit->charIndex : carets.back().charIndex;
}

const CaretStop& TextLayout::Caret(int charIndex) const {
    static const CaretStop none;
    if (carets.empty()) return none;
    // Finds the last stop at or before the index. With stops at 0, 1 and 5, index 3 gives the stop
    // at 1; an index before all stops gives the first one. The stops must be in ascending order
    // for this.
    auto it = std::upper_bound(carets.begin(), carets.end(), charIndex,
                               [](int i, const CaretStop& c) { return i < c.charIndex; });
    return it == carets.begin() ? carets.front() : *(it - 1);
}

TextSystem& TextSystem::Default() {
    // Built on the first call, so font discovery is not paid for until text is needed.
    static TextSystem instance;
    return instance;
}

TextSystem::TextSystem() : TextSystem(SystemFontChain()) {}

TextSystem::TextSystem(const std::vector<FontFamilyFiles>& chain) : impl_(std::make_unique<Impl>()) {
    // Families are added in chain order, and FontCount, FontName and FontIndex number them in that
    // order.
    for (const auto& family : chain) impl_->fonts.AddFamily(family);
}

// Defined here, where Impl is complete, as unique_ptr needs for deleting it.
TextSystem::~TextSystem() = default;

int TextSystem::FontCount() const { return impl_->fonts.FamilyCount(); }

std::string TextSystem::FontName(int font) const {
    return font >= 0 && font < FontCount() ? impl_->fonts.FamilyName(font) : std::string();
}

int TextSystem::FontIndex(std::string_view font) { return impl_->FontIndex(font); }

std::shared_ptr<const TextLayout> TextSystem::Layout(std::string_view text, const TextSettings& settings) {
    // The key must hold each setting that affects the layout: one left out would let two different
    // settings share a result. Fields are added singly, which keeps the padding of the settings
    // struct out of the key.
    std::string key(text);
    key.push_back('\0');
    key += settings.font;
    key.push_back('\0');
    AppendRaw(key, settings.width);
    AppendRaw(key, settings.height);
    AppendRaw(key, settings.fontSize);
    AppendRaw(key, settings.fontStyle);
    AppendRaw(key, settings.color.r);
    AppendRaw(key, settings.color.g);
    AppendRaw(key, settings.color.b);
    AppendRaw(key, settings.color.a);
    AppendRaw(key, settings.alignment);
    AppendRaw(key, settings.lineSpacing);
    AppendRaw(key, settings.richText);
    AppendRaw(key, settings.horizontalOverflow);
    AppendRaw(key, settings.verticalOverflow);
    AppendRaw(key, settings.resizeTextForBestFit);
    AppendRaw(key, settings.resizeTextMinSize);
    AppendRaw(key, settings.resizeTextMaxSize);

    auto& im = *impl_;
    auto it = im.index.find(key);
    if (it != im.index.end()) {
        // Splicing moves the node to the front without copying it, so the iterator and the key
        // view in the index stay valid.
        im.lru.splice(im.lru.begin(), im.lru, it->second);
        return it->second->layout;
    }
    auto layout = std::make_shared<const TextLayout>(im.Layout(text, settings));
    // A capacity of zero turns caching off.
    if (im.capacity == 0) return layout;
    im.lru.push_front({std::move(key), layout});
    // The view must be of the string inside the list, not of the local key, which has been moved
    // from and dies at return.
    im.index.emplace(im.lru.front().key, im.lru.begin());
    im.cachedBytes += im.lru.front().key.size();
    // May drop the entry just added; the local pointer keeps the layout alive for the caller.
    im.Evict();
    return layout;
}

TextLayout TextSystem::LayoutUncached(std::string_view text, const TextSettings& settings) {
    return impl_->Layout(text, settings);
}

float TextSystem::PreferredWidth(std::string_view text, const TextSettings& settings) {
    // Width, height and alignment do not change the measured width once wrapping is off. Setting
    // them to fixed values lets calls that differ only there share one cache entry.
    TextSettings s = settings;
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    // Best fit has to be off, because no text with any width would fit the zero-sized box.
    s.resizeTextForBestFit = false;
    s.width = 0, s.height = 0, s.alignment = TextAnchor::UpperLeft;
    return Layout(text, s)->size.x;
}

float TextSystem::PreferredHeight(std::string_view text, const TextSettings& settings) {
    // Width and wrapping are kept, unlike in PreferredWidth, because they decide how many lines
    // there are.
    TextSettings s = settings;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    s.resizeTextForBestFit = false;
    s.height = 0, s.alignment = TextAnchor::UpperLeft;
    return Layout(text, s)->size.y;
}

int TextSystem::PageCount() const { return static_cast<int>(impl_->pages.size()); }

const AtlasPage& TextSystem::Page(int id) const {
    static const AtlasPage none;
    // An unknown id yields a shared empty page, so the returned reference is valid either way.
    return id >= 0 && id < PageCount() ? *impl_->pages[id] : none;
}

// Call this once the page's changes have been copied to the texture: it resets the dirty region,
// and changes not yet copied would no longer be marked.
void TextSystem::MarkPageUploaded(int id) {
    if (id >= 0 && id < PageCount()) impl_->pages[id]->dirty = {};
}

// Takes effect at once; zero empties the cache and keeps later layouts out of it.
void TextSystem::SetCacheCapacity(std::size_t layouts) {
    impl_->capacity = layouts;
    impl_->Evict();
}

void TextSystem::ClearCache() {
    // The index goes first because its keys point into the list's strings. Layouts already handed
    // out stay alive through their shared pointers.
    impl_->index.clear();
    impl_->lru.clear();
    impl_->cachedBytes = 0;
}

std::size_t TextSystem::CachedLayouts() const { return impl_->lru.size(); }

}  // namespace engine
