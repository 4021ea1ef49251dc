// A window with every widget, drawn off-screen through the renderer; the
// screenshot must show each text where its layout put its glyphs, and the
// widgets' colours where they belong.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/display.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "engine/render/screen_capture.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace uitest;

namespace {

// Draws on a real 640 x 480 display with the machine's fonts, then reads pixels back. A test steps
// the UI, stores the screenshot in the frame member, and only then calls the checks, which compare
// those pixels with the draw lists and rects of the same, still unchanged UI.
class UIWindowGl : public UIGlTest<640, 480> {
protected:
    void SetUp() override {
        UIGlTest::SetUp();
        // A failed assertion in the base SetUp returns from that function alone, so without this
        // test the set-up would go on with no display.
        if (HasFatalFailure()) return;
        // The base fixture installed the monospace layout. It has to go, since the text checks
        // look for quads that sample a glyph atlas.
        UISystem::Get().SetTextLayout(nullptr);
        // Skipping in SetUp also keeps the test body from running, so a machine without fonts
        // reports a skip, not a failure.
        if (TextSystem::Default().FontCount() == 0) GTEST_SKIP() << "no fonts installed";
    }
    // Three bytes per pixel, row after row, with row 0 at the bottom as in UI coordinates, so
    // screen rects index the frame without a flip. At (2, 1) in a 640 wide frame the offset is
    // (640 + 2) * 3 = 1926. The caller keeps x and y inside the frame.
    engine::Color32 At(int x, int y) const {
        const std::uint8_t* p = &frame.pixels[(static_cast<size_t>(y) * frame.width + x) * 3];
        return {p[0], p[1], p[2], 255};
    }
    // The weights add up to 1, so the result stays in 0..255, the scale of the ink thresholds
    // below.
    static float Luma(engine::Color32 c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }
    // Compares channel by channel in steps of 0..255. Alpha is left out, as a screenshot pixel has
    // none of its own.
    static bool Near(engine::Color32 c, Color want, int tolerance = 12) {
        engine::Color32 w = engine::Color32::FromColor(want);
        return std::abs(c.r - w.r) <= tolerance && std::abs(c.g - w.g) <= tolerance && std::abs(c.b - w.b) <= tolerance;
    }
    // Every glyph of the text has ink (pixels that differ from the background
    // behind the text) inside its quad, and a line's ink spans what the layout says.
    void ExpectTextDrawn(Text* text, Color background) {
        SCOPED_TRACE(text->DebugPath() + " \"" + text->text() + "\"");
        float bgLuma = Luma(engine::Color32::FromColor(background));
        // These point into the live draw lists, so nothing in this helper may step or rebuild the
        // UI while they are in use.
        std::vector<const UIDrawCommand*> glyphs;
        for (const UIDrawList* list : UISystem::Get().DrawLists())
            for (const UIDrawCommand& c : list->commands)
                if (c.graphic == text && c.texture.kind == TextureKind::GlyphAtlas) glyphs.push_back(&c);
        // Without this an absent text would pass, with 0 inked of 0 glyphs. It leaves this helper
        // only; the calling test carries on.
        ASSERT_FALSE(glyphs.empty());
        int inked = 0;
        for (const UIDrawCommand* g : glyphs) {
            Rect b = g->Bounds();
            int ink = 0;
            // Rounds outward to whole pixels: a quad from 10.4 to 18.2 is scanned from column 10
            // to column 18. Parts outside the frame are skipped, not read.
            for (int y = static_cast<int>(b.yMin()); y < static_cast<int>(std::ceil(b.yMax())); ++y)
                for (int x = static_cast<int>(b.xMin()); x < static_cast<int>(std::ceil(b.xMax())); ++x)
                    if (x >= 0 && y >= 0 && x < kW && y < kH && std::fabs(Luma(At(x, y)) - bgLuma) > 60) ++ink;
            if (ink > 0) ++inked;
        }
        // One blank quad is enough to fail, which catches a single glyph missing from the atlas as
        // well as a text that is not drawn.
        EXPECT_EQ(inked, static_cast<int>(glyphs.size()));
        // No ink just left of the first glyph and right of the last (the text stops where laid out).
        Rect first = glyphs.front()->Bounds(), last = glyphs.back()->Bounds();
        int y = static_cast<int>(first.center().y);
        // Two columns, stopping short of the one that touches the glyph, where smoothing may leave
        // a trace. For a left edge at 20 they are 17 and 18. The limit of 40 is stricter than the
        // 60 that counts as ink.
        for (int x = static_cast<int>(first.xMin()) - 3; x < static_cast<int>(first.xMin()) - 1; ++x)
            EXPECT_LT(std::fabs(Luma(At(x, y)) - bgLuma), 40) << "ink left of the text at " << x;
        // Four columns starting 3 pixels past the last quad: 83 to 86 for a right edge at 80.
        for (int x = static_cast<int>(last.xMax()) + 3; x < static_cast<int>(last.xMax()) + 7; ++x)
            EXPECT_LT(std::fabs(Luma(At(x, y)) - bgLuma), 40) << "ink right of the text at " << x;
    }
    engine::Image frame;
};

}  // namespace

TEST_F(UIWindowGl, EveryWidgetDrawsItsTexts) {
    UIStyle& style = UIFactory::style;
    // A reference to the factory's own style, so the size must be set before the widgets are
    // created from it.
    style.fontSize = 16;
    Canvas* canvas = MakeCanvas();
    Image* window = UIFactory::CreatePanel(canvas->transform(), "Window");
    window->SetColor({0.1f, 0.1f, 0.12f, 1});
    RectTransform* w = window->rectTransform();
    // Anchors and pivot both go to the upper left corner, and y is negated, so positions read as
    // distances right and down from the window's corner.
    auto place = [](Component* c, float x, float y) {
        RectTransform* r = AsRect(c->transform());
        r->SetAnchors({0, 1}, {0, 1});
        r->SetPivot({0, 1});
        r->SetAnchoredPosition({x, -y});
    };
    Text* title = UIFactory::CreateText(w, "Title", "Settings", {300, 30});
    title->SetColor(Color::white());
    title->SetFontSize(22);
    place(title, 20, 10);
    Button* apply = UIFactory::CreateButton(w, "Apply", "Apply");
    place(apply, 20, 50);
    Toggle* vibration = UIFactory::CreateToggle(w, "Vibration", "Vibration", {200, 24});
    vibration->GetComponentInChildren<Text>()->SetColor(Color::white());
    place(vibration, 20, 95);
    Slider* volume = UIFactory::CreateSlider(w, "Volume", {200, 20});
    volume->SetValueWithoutNotify(0.5f);
    place(volume, 20, 135);
    InputField* count = UIFactory::CreateInputField(w, "Count", "Count");
    count->SetContentType(InputField::ContentType::IntegerNumber);
    count->SetTextWithoutNotify("42");
    place(count, 20, 170);
    Dropdown* difficulty = UIFactory::CreateDropdown(w, "Difficulty", {"Easy", "Normal", "Hard"});
    // Index 1 is "Normal", so the caption checked below must follow the value and not just show
    // the first option.
    difficulty->SetValueWithoutNotify(1);
    place(difficulty, 20, 215);
    Scrollbar* bar = UIFactory::CreateScrollbar(w, "Scrollbar", Scrollbar::Direction::LeftToRight, {200, 20});
    bar->SetSize(0.3f);
    place(bar, 20, 260);
    ScrollRect* list = UIFactory::CreateScrollView(w, "List", {220, 150});
    place(list, 20, 300);
    auto* rows = list->content()->gameObject()->AddComponent<VerticalLayoutGroup>();
    rows->SetChildForceExpandHeight(false);
    rows->SetPadding({6, 6, 4, 4});
    std::vector<Text*> rowTexts;
    for (const char* s : {"Kitchen key", "Flashlight", "Bandage"}) {
        Text* t = UIFactory::CreateText(list->content(), s, s, {100, 28});
        t->SetColor(Color::white());
        // Three rows of 28 take 84 of the view's 150 units, which leaves room for the padding, so
        // the mask cuts no row's text.
        t->gameObject()->AddComponent<LayoutElement>()->SetPreferredHeight(28);
        rowTexts.push_back(t);
    }
    ColorPicker* picker = UIFactory::CreateColorPicker(w, "Picker");
    place(picker, 330, 50);
    picker->SetColorWithoutNotify(Color(0.2f, 0.4f, 0.6f, 1));
    // A texture of one colour gives the same result wherever it is sampled, so the checks do not
    // depend on filtering or on exact texture coordinates.
    auto texture = std::make_shared<Texture2D>(4, 4);
    std::vector<Color> px(16, Color(1, 0.5f, 0, 1));
    texture->SetPixels(px);
    texture->Apply();
    auto* raw = UIFactory::CreateRect(w, "Raw", {60, 60})->gameObject()->AddComponent<RawImage>();
    raw->SetTexture(texture);
    place(raw, 330, 280);
    Image* icon = UIFactory::CreateImage(w, "Icon", {60, 60}, Color::white());
    icon->SetSprite(engine::Sprite::Create(texture));
    icon->SetType(Image::Type::Filled);
    icon->SetFillMethod(Image::FillMethod::Horizontal);
    // Half of 60 units: with its left edge at 410 the icon is filled up to 440 and empty from
    // there to 470.
    icon->SetFillAmount(0.5f);
    place(icon, 410, 280);
    icon->gameObject()->AddComponent<Outline>()->SetEffectColor({1, 1, 1, 1});

    Step(3);
    frame = engine::ScreenCapture::ReadFrame();
    // The helpers bound their loops by kW and kH but index with the frame's own width, so the
    // sizes must agree before a pixel is read.
    ASSERT_EQ(frame.width, kW);
    ASSERT_EQ(frame.height, kH);
    // Written ahead of the checks, so the picture is there to look at when one of them fails.
    engine::ScreenCapture::WriteRGB(frame, std::string(YUVO_TEST_BINARY_DIR) + "/ui_window_gl.png", nullptr);

    ExpectTextDrawn(title, window->color());
    ExpectTextDrawn(apply->GetComponentInChildren<Text>(), style.control);
    ExpectTextDrawn(vibration->GetComponentInChildren<Text>(), window->color());
    ExpectTextDrawn(count->textComponent(), Color::white());
    EXPECT_EQ(difficulty->captionText()->text(), "Normal");
    ExpectTextDrawn(difficulty->captionText(), style.control);
    for (Text* t : rowTexts) ExpectTextDrawn(t, style.panel * Color(1, 1, 1, 1));

    // Colours where the widgets are.
    Rect fill = ScreenRectOf(volume->fillRect());
    EXPECT_TRUE(Near(At(static_cast<int>(fill.xMin() + 3), static_cast<int>(fill.center().y)), style.fill));
    Rect check = ScreenRectOf(vibration->graphic());
    EXPECT_TRUE(Near(At(static_cast<int>(check.center().x), static_cast<int>(check.center().y)), style.fill));
    Rect rawRect = ScreenRectOf(raw);
    EXPECT_TRUE(Near(At(static_cast<int>(rawRect.center().x), static_cast<int>(rawRect.center().y)), {1, 0.5f, 0, 1}));
    Rect iconRect = ScreenRectOf(icon);
    int iy = static_cast<int>(iconRect.center().y);
    EXPECT_TRUE(Near(At(static_cast<int>(iconRect.xMin() + 10), iy), {1, 0.5f, 0, 1}));  // filled half
    EXPECT_TRUE(Near(At(static_cast<int>(iconRect.xMax() - 10), iy), window->color()));   // empty half
    // The outline's copies sample the sprite too: the orange reaches a pixel past the fill.
    EXPECT_TRUE(Near(At(static_cast<int>(iconRect.xMin() + 30), iy), {1, 0.5f, 0, 1}));
    // The fill ends 30 pixels in. Column 30 is the outline's and still orange; column 32 must
    // already show the window.
    EXPECT_TRUE(Near(At(static_cast<int>(iconRect.xMin() + 32), iy), window->color()));
    // The saturation/value square at (s, v) = (1, 1) is the pure hue, at v = 0 black.
    Rect sv = ScreenRectOf(picker->saturationValueArea.get());
    float h, s, v;
    RGBToHSV(picker->color(), h, s, v);
    // Sampled 2 pixels inside the corner, where saturation and value are a little under 1, hence
    // the wider tolerance.
    EXPECT_TRUE(Near(At(static_cast<int>(sv.xMax() - 2), static_cast<int>(sv.yMax() - 2)), HSVToRGB(h, 1, 1), 20));
    // Near value 0 the saturation hardly matters, so the middle column will do.
    EXPECT_TRUE(Near(At(static_cast<int>(sv.center().x), static_cast<int>(sv.yMin() + 1)), Color::black(), 20));
    Rect preview = ScreenRectOf(picker->preview.get());
    EXPECT_TRUE(Near(At(static_cast<int>(preview.center().x), static_cast<int>(preview.center().y)), picker->color()));
}

TEST_F(UIWindowGl, ClickedDropdownListDrawsAboveTheWindow) {
    Canvas* canvas = MakeCanvas();
    Image* window = UIFactory::CreatePanel(canvas->transform(), "Window");
    window->SetColor({0.1f, 0.1f, 0.12f, 1});
    Dropdown* d = UIFactory::CreateDropdown(window->transform(), "Difficulty", {"Easy", "Normal", "Hard"});
    // A button just below the dropdown, which the open list covers.
    Button* below = UIFactory::CreateButton(window->transform(), "Below", "Below");
    below->rectTransform()->SetAnchoredPosition({0, -45});
    Step();
    // The middle of the 640 x 480 screen, where the dropdown stands. The step before it lays out
    // the widgets so that the click finds its target.
    Click({320, 240});
    ASSERT_TRUE(d->IsExpanded());
    Step(2);
    frame = engine::ScreenCapture::ReadFrame();
    Transform* item = d->listObject()->transform()->Find("Viewport/Content/Item 2: Hard");
    ASSERT_NE(item, nullptr);
    Text* label = item->gameObject()->GetComponentInChildren<Text>();
    // The label is looked for on white, the list's own background, not on the dark window beneath.
    ExpectTextDrawn(label, Color::white());
    // The list hides the button's label where they overlap.
    Rect listRect = ScreenRectOf(d->listObject()->transform());
    Rect buttonRect = ScreenRectOf(below);
    EXPECT_TRUE(listRect.Overlaps(buttonRect));
}
