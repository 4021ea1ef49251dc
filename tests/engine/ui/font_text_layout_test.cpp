#include <gtest/gtest.h>

#include "engine/ui/font_text_layout.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace uitest;

// Texts measured and drawn through the text renderer's fonts.
class FontText : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        if (TextSystem::Default().FontCount() == 0) GTEST_SKIP() << "no fonts installed";
        UISystem::Get().SetTextLayout(nullptr);  // the default: the renderer's text
    }
};

TEST_F(FontText, GlyphsComeFromTheAtlasInsideTheRect) {
    EXPECT_NE(dynamic_cast<FontTextLayout*>(&UISystem::Get().textLayout()), nullptr);
    Canvas* canvas = MakeCanvas();
    auto* scaler = canvas->gameObject()->AddComponent<CanvasScaler>();
    scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ConstantPixelSize);
    scaler->SetScaleFactor(2);  // glyphs are made at twice the size, placed in canvas units
    RectTransform* rt = MakeRect(canvas->transform(), "Label", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 40});
    auto* text = rt->gameObject()->AddComponent<Text>();
    text->SetFontSize(16);
    text->SetText("Flashlight");
    text->SetAlignment(TextAnchor::MiddleCenter);
    Step();
    const TextLayoutResult& l = text->layout();
    ASSERT_EQ(l.glyphs.size(), 10u);
    EXPECT_EQ(l.fontSizeUsed, 16);
    EXPECT_EQ(l.characterCount, 10);
    ASSERT_EQ(l.carets.size(), 11u);
    for (const UIGlyph& g : l.glyphs) {
        EXPECT_EQ(g.texture.kind, TextureKind::GlyphAtlas);
        EXPECT_EQ(g.texture.handle, &TextSystem::Default());
        EXPECT_GE(g.min.x, -100);
        EXPECT_LE(g.max.x, 100);
        EXPECT_GE(g.min.y, -20);
        EXPECT_LE(g.max.y, 20);
        EXPECT_LT(g.uvMax.y, g.uvMin.y);  // atlas rows run downwards
    }
    // Centred: the carets at both ends sit evenly about the middle.
    EXPECT_NEAR(l.carets.front().position.x, -l.carets.back().position.x, 1.0f);
    // Wider letters measure wider.
    text->SetText("WWW");
    float wide = text->preferredWidth();
    text->SetText("iii");
    EXPECT_GT(wide, text->preferredWidth() * 2);
    EXPECT_GT(text->preferredHeight(), 16);
    // The draw list takes the glyphs as atlas quads in screen pixels.
    Step();
    int glyphQuads = 0;
    for (const UIDrawCommand& c : canvas->drawList().commands)
        if (c.graphic == text && c.texture.kind == TextureKind::GlyphAtlas) ++glyphQuads;
    EXPECT_EQ(glyphQuads, 3);
}

TEST_F(FontText, ALabelMeasuresAndDrawsInTheFontItsFieldNames) {
    Canvas* canvas = MakeCanvas();
    RectTransform* rt = MakeRect(canvas->transform(), "Label", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 40});
    auto* text = rt->gameObject()->AddComponent<Text>();
    text->SetFontSize(20);
    text->SetText("Flashlight");
    engine::TextSettings reference;
    reference.fontSize = 20;
    reference.horizontalOverflow = HorizontalWrapMode::Overflow;
    for (const char* font : {"DejaVuSans", "WenQuanYi Micro Hei"}) {
        SCOPED_TRACE(font);
        // Set by name, as a scene or an animation would.
        ASSERT_TRUE(text->GetType().FindField("font"));
        text->GetType().FindField("font")->set(text, Value(std::string(font)));
        Step();
        reference.font = font;
        float expected = TextSystem::Default().Layout("Flashlight", reference)->size.x;
        EXPECT_NEAR(text->preferredWidth(), expected, 0.5f);
        EXPECT_NEAR(text->layout().size.x, expected, 0.5f);
    }
}

TEST_F(FontText, InputFieldsPlaceTheCaretByTheRealAdvances) {
    Canvas* canvas = MakeCanvas();
    InputField* f = UIFactory::CreateInputField(canvas->transform(), "Field", "");
    f->SetTextWithoutNotify("WiWi");
    Click({400, 300});
    Click({400, 300});  // the second press places the caret
    const TextLayoutResult& l = f->textComponent()->layout();
    ASSERT_EQ(l.carets.size(), 5u);
    // The caret is the stop nearest the press (the text rect starts at x 330).
    float pressLocal = 400 - 400;  // the press is at the rect's centre, its pivot
    int best = 0;
    for (int i = 0; i < 5; ++i)
        if (std::fabs(l.carets[i].position.x - pressLocal) < std::fabs(l.carets[best].position.x - pressLocal)) best = i;
    EXPECT_EQ(f->caretPosition(), best);
    // Text typed after a multi-byte character lands after it.
    f->SetTextWithoutNotify("é");
    f->MoveTextEnd(false);
    Type("ü");
    EXPECT_EQ(f->text(), "éü");
    EXPECT_EQ(f->caretPosition(), 2);
}
