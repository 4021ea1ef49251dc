#pragma once
// A text label: font, size, style, colour, alignment, wrapping and
// truncation, rich-text tags, and best fit (the largest size between a
// minimum and a maximum that fits the rect). Measured and laid out through
// the UI system's text layout.

#include <string>

#include "engine/ui/graphic.h"
#include "engine/ui/text_layout.h"

namespace engine::ui {

// Adds to a text's drawing: an input field's scroll offset, caret and selection.
class ITextDecorator {
public:
    virtual ~ITextDecorator() = default;
    // Added to every glyph (scrolling a long line inside its field).
    virtual Vector2 TextOffset() const { return {}; }
    // Quads drawn under the glyphs (selection) and over them (caret).
    virtual void DecorateUnder(const TextLayoutResult&, std::vector<UIQuad>&) {}
    virtual void DecorateOver(const TextLayoutResult&, std::vector<UIQuad>&) {}
};

class Text : public Graphic {
    YUVO_COMPONENT(Text, Graphic)
public:
    Text() = default;

    const std::string& text() const { return text_; }
    void SetText(std::string t);
    const std::string& font() const { return font_; }
    void SetFont(std::string f);
    int fontSize() const { return fontSize_; }
    void SetFontSize(int s);
    FontStyle fontStyle() const { return fontStyle_; }
    void SetFontStyle(FontStyle s);
    float lineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float s);
    bool supportRichText() const { return supportRichText_; }
    void SetSupportRichText(bool on);
    TextAnchor alignment() const { return alignment_; }
    void SetAlignment(TextAnchor a);
    bool alignByGeometry() const { return alignByGeometry_; }
    void SetAlignByGeometry(bool on);
    HorizontalWrapMode horizontalOverflow() const { return horizontalOverflow_; }
    void SetHorizontalOverflow(HorizontalWrapMode m);
    VerticalWrapMode verticalOverflow() const { return verticalOverflow_; }
    void SetVerticalOverflow(VerticalWrapMode m);
    bool resizeTextForBestFit() const { return resizeTextForBestFit_; }
    void SetResizeTextForBestFit(bool on);
    int resizeTextMinSize() const { return resizeTextMinSize_; }
    void SetResizeTextMinSize(int s);
    int resizeTextMaxSize() const { return resizeTextMaxSize_; }
    void SetResizeTextMaxSize(int s);

    // The layout as drawn (up to date with the rect and settings).
    const TextLayoutResult& layout();
    TextGenerationSettings GenerationSettings(Vector2 extents) const;
    void SetDecorator(ITextDecorator* d);
    ITextDecorator* decorator() const { return decorator_; }

    void OnPopulateMesh(std::vector<UIQuad>& quads) override;

    float minWidth() const override { return 0; }
    float preferredWidth() const override;
    float flexibleWidth() const override { return -1; }
    float minHeight() const override { return 0; }
    float preferredHeight() const override;
    float flexibleHeight() const override { return -1; }

private:
    void Changed();
    std::string text_;
    std::string font_ = "DejaVuSans";
    int fontSize_ = 14;
    FontStyle fontStyle_ = FontStyle::Normal;
    float lineSpacing_ = 1;
    bool supportRichText_ = true;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    bool alignByGeometry_ = false;
    HorizontalWrapMode horizontalOverflow_ = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow_ = VerticalWrapMode::Truncate;
    bool resizeTextForBestFit_ = false;
    int resizeTextMinSize_ = 10;
    int resizeTextMaxSize_ = 40;

    TextLayoutResult layout_;
    bool layoutValid_ = false;
    unsigned layoutRectVersion_ = 0;
    // What layout_ was made from: the same text, settings and text layout give
    // the same result, so a relayout that changed none of them keeps it.
    bool layoutMade_ = false;
    std::string laidText_;
    TextGenerationSettings laidSettings_;
    unsigned long long laidWith_ = 0;
    // The last preferred width and height asked for, with what they were measured from.
    struct Measured {
        bool made = false;
        std::string text;
        TextGenerationSettings settings;
        unsigned long long with = 0;
        float value = 0;
    };
    mutable Measured measuredWidth_, measuredHeight_;
    float Measure(Measured& m, bool width) const;
    ITextDecorator* decorator_ = nullptr;
};

}  // namespace engine::ui
