/*
 * Turns a label's stored settings into drawn glyph quads and preferred sizes. The setters drop a
 * repeated value, store a new one and mark the label dirty; the glyphs are laid out later, when
 * layout() is next called. That method caches on two levels: a flag with the rect version, then a
 * comparison of everything the result was made from. OnPopulateMesh goes through it to build
 * quads, with an optional decorator drawing below and above the glyphs. Measuring keeps its own
 * caches, so asking for a preferred size leaves the drawn layout alone.
 */
#include "engine/ui/text.h"

#include <algorithm>

#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"

// Writes by name (animation, SetField, the localizer's labels) go through the
// setters, so the label relays out and redraws.
YUVO_REGISTER(engine::ui::Text) {
    using engine::ui::Text;
    type.Property("text", &Text::text_, &Text::SetText)
        .Property("font", &Text::font_, &Text::SetFont)
        .Property("fontSize", &Text::fontSize_, &Text::SetFontSize)
        .Property("fontStyle", &Text::fontStyle_, &Text::SetFontStyle)
        .Property("lineSpacing", &Text::lineSpacing_, &Text::SetLineSpacing)
        .Property("supportRichText", &Text::supportRichText_, &Text::SetSupportRichText)
        .Property("alignment", &Text::alignment_, &Text::SetAlignment)
        .Property("alignByGeometry", &Text::alignByGeometry_, &Text::SetAlignByGeometry)
        .Property("horizontalOverflow", &Text::horizontalOverflow_, &Text::SetHorizontalOverflow)
        .Property("verticalOverflow", &Text::verticalOverflow_, &Text::SetVerticalOverflow)
        .Property("resizeTextForBestFit", &Text::resizeTextForBestFit_, &Text::SetResizeTextForBestFit)
        .Property("resizeTextMinSize", &Text::resizeTextMinSize_, &Text::SetResizeTextMinSize)
        .Property("resizeTextMaxSize", &Text::resizeTextMaxSize_, &Text::SetResizeTextMaxSize)
        .Method("SetText", &Text::SetText);
}

namespace engine::ui {

// Clearing the flag only makes layout() compare its inputs again; the glyphs are remade if the
// text, the settings or the text layout really differ.
void Text::Changed() {
    layoutValid_ = false;
    SetAllDirty();
}

void Text::SetText(std::string t) {
    if (t == text_) return;
    text_ = std::move(t);
    Changed();
}

void Text::SetFont(std::string f) {
    if (f == font_) return;
    font_ = std::move(f);
    Changed();
}

void Text::SetFontSize(int s) {
    if (s == fontSize_) return;
    fontSize_ = s;
    Changed();
}

void Text::SetFontStyle(FontStyle s) {
    if (s == fontStyle_) return;
    fontStyle_ = s;
    Changed();
}

void Text::SetLineSpacing(float s) {
    if (s == lineSpacing_) return;
    lineSpacing_ = s;
    Changed();
}

void Text::SetSupportRichText(bool on) {
    if (on == supportRichText_) return;
    supportRichText_ = on;
    Changed();
}

// Alignment moves lines within the rect without altering their preferred size, so only the
// vertices are marked dirty here, unlike in Changed().
void Text::SetAlignment(TextAnchor a) {
    if (a == alignment_) return;
    alignment_ = a;
    layoutValid_ = false;
    SetVerticesDirty();
}

void Text::SetAlignByGeometry(bool on) {
    if (on == alignByGeometry_) return;
    alignByGeometry_ = on;
    layoutValid_ = false;
    SetVerticesDirty();
}

void Text::SetHorizontalOverflow(HorizontalWrapMode m) {
    if (m == horizontalOverflow_) return;
    horizontalOverflow_ = m;
    Changed();
}

void Text::SetVerticalOverflow(VerticalWrapMode m) {
    if (m == verticalOverflow_) return;
    verticalOverflow_ = m;
    Changed();
}

void Text::SetResizeTextForBestFit(bool on) {
    if (on == resizeTextForBestFit_) return;
    resizeTextForBestFit_ = on;
    Changed();
}

void Text::SetResizeTextMinSize(int s) {
    if (s == resizeTextMinSize_) return;
    resizeTextMinSize_ = s;
    Changed();
}

void Text::SetResizeTextMaxSize(int s) {
    if (s == resizeTextMaxSize_) return;
    resizeTextMaxSize_ = s;
    Changed();
}

// The pointer is kept but not owned: the decorator has to outlive its use here or be cleared with
// null. The layout stays valid because the decorator's offset is applied only when quads are
// built.
void Text::SetDecorator(ITextDecorator* d) {
    if (d == decorator_) return;
    decorator_ = d;
    SetVerticesDirty();
}

// The result is both the input to the text layout and the key of the caches. A new setting that
// affects layout has to be copied here and compared in SameSettings, or a stale result would be
// kept.
TextGenerationSettings Text::GenerationSettings(Vector2 extents) const {
    TextGenerationSettings s;
    s.font = font_;
    s.fontSize = fontSize_;
    s.fontStyle = fontStyle_;
    s.lineSpacing = lineSpacing_;
    s.richText = supportRichText_;
    s.alignment = alignment_;
    s.horizontalOverflow = horizontalOverflow_;
    s.verticalOverflow = verticalOverflow_;
    s.bestFit = resizeTextForBestFit_;
    s.minSize = resizeTextMinSize_;
    s.maxSize = resizeTextMaxSize_;
    s.color = color_;
    s.extents = extents;
    if (RectTransform* rt = rectTransform()) s.pivot = rt->pivot();
    // The root canvas's scale wins over that of a nested canvas; the label's own canvas is used
    // only when it reports no root.
    if (Canvas* c = canvas()) s.scaleFactor = c->rootCanvas() ? c->rootCanvas()->scaleFactor() : c->scaleFactor();
    return s;
}

namespace {
// Floats are compared exactly, since a tiny difference costs no more than one extra layout.
bool SameSettings(const TextGenerationSettings& a, const TextGenerationSettings& b) {
    return a.font == b.font && a.fontSize == b.fontSize && a.fontStyle == b.fontStyle &&
           a.lineSpacing == b.lineSpacing && a.richText == b.richText && a.alignment == b.alignment &&
           a.horizontalOverflow == b.horizontalOverflow && a.verticalOverflow == b.verticalOverflow &&
           a.bestFit == b.bestFit && a.minSize == b.minSize && a.maxSize == b.maxSize && a.color == b.color &&
           a.extents.x == b.extents.x && a.extents.y == b.extents.y && a.pivot.x == b.pivot.x &&
           a.pivot.y == b.pivot.y && a.scaleFactor == b.scaleFactor;
}
}  // namespace

const TextLayoutResult& Text::layout() {
    RectTransform* rt = rectTransform();
    if (!rt) return layout_;
    Rect r = rt->rect();
    // This cheap test avoids building settings and comparing strings on repeated calls.
    if (!layoutValid_ || layoutRectVersion_ != rt->rectVersion()) {
        UISystem& ui = UISystem::Get();
        ITextLayout& with = ui.textLayout();
        TextGenerationSettings s = GenerationSettings(r.size());
        // The rect version may have changed while size and pivot did not; layout_ is then kept and
        // only the version is recorded below.
        if (!layoutMade_ || laidWith_ != ui.textLayoutVersion() || text_ != laidText_ || !SameSettings(s, laidSettings_)) {
            with.Layout(text_, s, layout_);
            layoutMade_ = true;
            laidText_ = text_;
            laidSettings_ = std::move(s);
            laidWith_ = ui.textLayoutVersion();
        }
        layoutValid_ = true;
        layoutRectVersion_ = rt->rectVersion();
    }
    return layout_;
}

void Text::OnPopulateMesh(std::vector<UIQuad>& quads) {
    layoutValid_ = false;  // the colour or settings may have changed
    const TextLayoutResult& l = layout();
    Rect r = rectTransform()->rect();
    Vector2 offset = decorator_ ? decorator_->TextOffset() : Vector2{};
    if (decorator_) decorator_->DecorateUnder(l, quads);
    // Clipping applies only when a decorator shifts the text, so unshifted text set to overflow
    // keeps its glyphs outside the rect.
    bool clipToRect = offset.x != 0 || offset.y != 0;
    for (const UIGlyph& g : l.glyphs) {
        Vector2 mn = g.min + offset, mx = g.max + offset;
        // A scrolled field shows only the glyphs inside it.
        if (clipToRect) {
            // The centre decides, so a glyph is kept or dropped whole: one spanning 95 to 105 in a
            // rect ending at 100 is kept and sticks out by 5.
            Vector2 c = (mn + mx) * 0.5f;
            if (c.x < r.xMin() || c.x > r.xMax() || c.y < r.yMin() || c.y > r.yMax()) continue;
        }
        quads.push_back(MakeQuad(mn, mx, g.uvMin, g.uvMax, g.color, g.texture));
    }
    if (decorator_) decorator_->DecorateOver(l, quads);
}

float Text::Measure(Measured& m, bool width) const {
    RectTransform* rt = rectTransform();
    TextGenerationSettings s = GenerationSettings(rt ? rt->rect().size() : Vector2{});
    // Best fit would tie the answer to the current rect; the preferred size is meant for the set
    // font size.
    s.bestFit = false;
    UISystem& ui = UISystem::Get();
    ITextLayout& with = ui.textLayout();
    if (m.made && m.with == ui.textLayoutVersion() && m.text == text_ && SameSettings(s, m.settings)) return m.value;
    m.value = width ? with.PreferredWidth(text_, s) : with.PreferredHeight(text_, s);
    m.made = true;
    m.text = text_;
    m.settings = std::move(s);
    m.with = ui.textLayoutVersion();
    return m.value;
}

// Width and height have separate caches, so asking for them in turn does not evict either result.
// The caches are mutable because these queries are const.
float Text::preferredWidth() const { return Measure(measuredWidth_, true); }

float Text::preferredHeight() const { return Measure(measuredHeight_, false); }

}  // namespace engine::ui
