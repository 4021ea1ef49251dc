#pragma once
// The UI's text layout over the text renderer's TextSystem: fonts with
// fallback, shaping, bidi, rich text, glyph atlases. Lays out at the canvas's
// pixel scale (so glyphs are rasterised at their screen size) and hands back
// positions in canvas units relative to the rect's pivot.

#include "engine/render/text/text.h"
#include "engine/ui/text_layout.h"

namespace engine::ui {

class FontTextLayout : public ITextLayout {
public:
    explicit FontTextLayout(TextSystem& system) : system_(system) {}
    TextSystem& system() const { return system_; }

    void Layout(std::string_view text, const TextGenerationSettings& settings, TextLayoutResult& out) override;
    float PreferredWidth(std::string_view text, const TextGenerationSettings& settings) override;
    float PreferredHeight(std::string_view text, const TextGenerationSettings& settings) override;

    // The renderer's settings for a UI text at a scale.
    static TextSettings ToTextSettings(const TextGenerationSettings& s);

private:
    TextSystem& system_;
};

}  // namespace engine::ui
