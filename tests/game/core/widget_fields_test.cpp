// Game code sets the real widgets by field name; what it sets must show on
// the next drawn frame (the slider's fill, the label's glyphs, the group's
// and the image's colours), not only sit in the field.

#include "game/core/widget_fields.h"

#include "tests/engine/ui/ui_fixture.h"

namespace {

using namespace uitest;

class WidgetFieldsTest : public UITest {
protected:
    // Builds one group with an image, a slider and a label, all under the same CanvasGroup, so a
    // change of the group's alpha can be seen on a child.
    void SetUp() override {
        UITest::SetUp();
        canvas = MakeCanvas();
        Transform* root = canvas->transform();
        group = MakeRect(root, "Group", {0, 0}, {1, 1}, {0, 0}, {0, 0})->gameObject();
        groupComp = group->AddComponent<CanvasGroup>();
        image = MakeImageAt(group->transform(), "Image", 0, 0, 50, 50, Color(1, 1, 1, 1));

        RectTransform* sliderRt = MakeRect(group->transform(), "Slider", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 20});
        RectTransform* area = MakeRect(sliderRt, "Fill Area", {0, 0}, {1, 1}, {0, 0}, {0, 0});
        // The fill is stretched over its area by its anchors alone, with no size of its own, so
        // the slider's value can be read from the anchor.
        fill = MakeRect(area, "Fill", {0, 0}, {1, 1}, {0, 0}, {0, 0});
        fill->gameObject()->AddComponent<Image>();
        slider = sliderRt->gameObject()->AddComponent<Slider>();
        slider->SetMaxValue(100);
        slider->SetFillRect(fill);

        RectTransform* labelRt = MakeRect(group->transform(), "Label", {0, 1}, {0, 1}, {100, -20}, {200, 30});
        label = labelRt->gameObject()->AddComponent<Text>();
        label->SetFontSize(10);
        // One frame is drawn before the test begins, so later changes have to update widgets that
        // are already laid out.
        Step();
    }

    // Each comparison adds 0 or 1, so this counts the draw commands that belong to g in the last
    // drawn frame.
    int QuadsOf(const Graphic* g) const {
        int n = 0;
        for (const UIDrawCommand& c : canvas->drawList().commands) n += c.graphic == g;
        return n;
    }
    // Reads the first corner of the first quad drawn for g. A graphic that was not drawn gives
    // transparent black, which none of the expected colours equals.
    Color ColorOf(const Graphic* g) const {
        for (const UIDrawCommand& c : canvas->drawList().commands)
            if (c.graphic == g) return c.v[0].color;
        return Color(0, 0, 0, 0);
    }

    Canvas* canvas = nullptr;
    GameObject* group = nullptr;
    CanvasGroup* groupComp = nullptr;
    Image* image = nullptr;
    RectTransform* fill = nullptr;
    Slider* slider = nullptr;
    Text* label = nullptr;
};

TEST_F(WidgetFieldsTest, EachFieldSetShowsOnTheNextFrame) {
    ASSERT_TRUE(ProjectHalcyra::SetSliderValue(slider->gameObject(), 50));
    ASSERT_TRUE(ProjectHalcyra::SetLabelText(label->gameObject(), "57%"));
    ASSERT_TRUE(ProjectHalcyra::SetWidgetField(image->gameObject(), "color", Color(1, 0, 0, 1)));
    Step();
    EXPECT_FLOAT_EQ(slider->value(), 50);
    // The maximum is 100, so a value of 50 puts the right anchor at half of the area.
    EXPECT_FLOAT_EQ(fill->anchorMax().x, 0.5f) << "the fill follows the value";
    EXPECT_EQ(label->text(), "57%");
    // One quad for each of the three characters in "57%".
    EXPECT_EQ(QuadsOf(label), 3) << "the label is laid out again";
    EXPECT_EQ(ColorOf(image), Color(1, 0, 0, 1));

    ASSERT_TRUE(ProjectHalcyra::SetGroupAlpha(group, 0.25f));
    Step();
    EXPECT_FLOAT_EQ(groupComp->alpha(), 0.25f);
    // The image's own alpha is 1, so the drawn alpha is 1 × 0.25.
    EXPECT_FLOAT_EQ(ColorOf(image).a, 0.25f) << "the group's alpha reaches the drawn quads";
}

TEST_F(WidgetFieldsTest, MissingFieldsAndWrongKindsChangeNothing) {
    // Three ways to be refused: an object without a slider, no object at all, and text offered to
    // a numeric field. Each returns false.
    EXPECT_FALSE(ProjectHalcyra::SetSliderValue(label->gameObject(), 3));
    EXPECT_FALSE(ProjectHalcyra::SetLabelText(nullptr, "x"));
    EXPECT_FALSE(ProjectHalcyra::SetWidgetField(slider->gameObject(), "value", std::string("half")));
    EXPECT_FLOAT_EQ(slider->value(), 0);
    // The value is read back by field name as well, so both ways of reading must agree that it is
    // still 0.
    EXPECT_EQ(ProjectHalcyra::GetWidgetField(slider->gameObject(), "value").AsFloat(), 0);
}

}  // namespace
