/*
 * Drives the toolkit's widgets on an 800 x 600 screen, partly through their setters and partly
 * through fed mouse and key input, and checks value, visuals and events together. The canvas has
 * scale 1, so canvas units are pixels and the click positions can be worked out by hand from a
 * widget's place around the centre (400, 300). Listeners are attached after a widget is set up, so
 * their counts cover only what the test does next. Input helpers run frames themselves, and what
 * they did can be checked as soon as they return.
 */
#include <gtest/gtest.h>

#include <functional>

#include "tests/engine/ui/ui_fixture.h"

using namespace uitest;

using Widgets = UITest;

namespace {

// One value widget seen through its two setters.
struct Probe {
    // Points into the widget, so a probe is usable only while its widget is alive.
    ActionList* changed = nullptr;
    std::function<void(const Value&, bool notify)> set;
    std::function<Value()> get;
    Value a, b;  // two different values; a is not the starting value
};

}  // namespace

// Runs one script over six kinds of widget, with the differences hidden behind a Probe. A silent
// setter must store the value without an event; a notifying one raises a single event, and only
// when the value differs from the stored one.
TEST_F(Widgets, SilentSettersRaiseNothingAndNotifyingOnesOnlyOnChange) {
    Canvas* canvas = MakeCanvas();
    Transform* root = canvas->transform();
    struct Case {
        const char* widget;
        std::function<Probe()> make;
    } cases[] = {
        {"Toggle",
         [&] {
             Toggle* t = UIFactory::CreateToggle(root, "Toggle", "Flag");
             // Puts the toggle in a known off state, so that the first value, true, is a real
             // change.
             t->SetIsOnWithoutNotify(false);
             return Probe{&t->onValueChanged, [t](const Value& v, bool n) { n ? t->SetIsOn(v.AsBool()) : t->SetIsOnWithoutNotify(v.AsBool()); },
                          [t] { return Value(t->isOn()); }, Value(true), Value(false)};
         }},
        {"Slider",
         [&] {
             Slider* s = UIFactory::CreateSlider(root, "Slider");
             // 0.25 and 0.75 have exact float forms, so comparing for equality brings in no
             // rounding.
             return Probe{&s->onValueChanged, [s](const Value& v, bool n) { n ? s->SetValue(v.AsFloat()) : s->SetValueWithoutNotify(v.AsFloat()); },
                          [s] { return Value(s->value()); }, Value(0.25f), Value(0.75f)};
         }},
        {"Scrollbar",
         [&] {
             Scrollbar* s = UIFactory::CreateScrollbar(root, "Scrollbar");
             return Probe{&s->onValueChanged, [s](const Value& v, bool n) { n ? s->SetValue(v.AsFloat()) : s->SetValueWithoutNotify(v.AsFloat()); },
                          [s] { return Value(s->value()); }, Value(0.5f), Value(1.0f)};
         }},
        {"Dropdown",
         [&] {
             Dropdown* d = UIFactory::CreateDropdown(root, "Dropdown", {"Easy", "Normal", "Hard"});
             // Both are valid indices of the three options, so clamping plays no part here.
             return Probe{&d->onValueChanged, [d](const Value& v, bool n) { n ? d->SetValue(v.AsInt()) : d->SetValueWithoutNotify(v.AsInt()); },
                          [d] { return Value(d->value()); }, Value(2), Value(1)};
         }},
        {"InputField",
         [&] {
             InputField* f = UIFactory::CreateInputField(root, "Field", "Name");
             return Probe{&f->onValueChanged, [f](const Value& v, bool n) { n ? f->SetText(v.AsString()) : f->SetTextWithoutNotify(v.AsString()); },
                          [f] { return Value(f->text()); }, Value("Anna"), Value("Bert")};
         }},
        {"ColorPicker",
         [&] {
             ColorPicker* p = UIFactory::CreateColorPicker(root, "Picker");
             return Probe{&p->onValueChanged, [p](const Value& v, bool n) { n ? p->SetColor(v.AsColor()) : p->SetColorWithoutNotify(v.AsColor()); },
                          [p] { return Value(p->color()); }, Value(Color(0.2f, 0.4f, 0.6f, 1)), Value(Color(1, 0, 0, 0.5f))};
         }},
    };
    for (const Case& c : cases) {
        Probe p = c.make();
        Listener l;
        l.Attach(*p.changed);
        p.set(p.a, false);
        EXPECT_EQ(l.calls, 0) << c.widget << ": silent set";
        EXPECT_EQ(p.get(), p.a) << c.widget;
        // Shows that the silent set really stored its value: if it had not, this would count as a
        // change and raise an event.
        p.set(p.a, true);
        EXPECT_EQ(l.calls, 0) << c.widget << ": the same value again";
        p.set(p.b, true);
        EXPECT_EQ(l.calls, 1) << c.widget << ": a new value";
        EXPECT_EQ(l.last, p.b) << c.widget << ": the event carries it";
        p.set(p.b, true);
        EXPECT_EQ(l.calls, 1) << c.widget;
        // A silent change after a listener has already fired: the count stays at 1 while the value
        // goes back to a.
        p.set(p.a, false);
        EXPECT_EQ(l.calls, 1) << c.widget;
        EXPECT_EQ(p.get(), p.a) << c.widget;
    }
}

TEST_F(Widgets, SlidersClampRoundAndDriveTheirFillAndHandle) {
    Canvas* canvas = MakeCanvas();
    Slider* s = UIFactory::CreateSlider(canvas->transform(), "Slider");
    s->SetMinValue(0);
    s->SetMaxValue(10);
    struct Case {
        bool whole;
        float set, want;
    } cases[] = {{false, 2.5f, 2.5f}, {false, -3, 0}, {false, 42, 10}, {true, 2.4f, 2}, {true, 2.6f, 3}, {true, 7.5f, 8}};
    // The value is clamped to 0..10 and rounded in whole-number mode, and the visuals follow the
    // result, not the input: 42 becomes 10 and an anchor of 1, 2.6 becomes 3 and an anchor of 0.3.
    for (const Case& c : cases) {
        s->SetWholeNumbers(c.whole);
        s->SetValue(c.set);
        EXPECT_FLOAT_EQ(s->value(), c.want) << c.set;
        EXPECT_FLOAT_EQ(s->fillRect()->anchorMax().x, c.want / 10) << c.set;
        EXPECT_FLOAT_EQ(s->handleRect()->anchorMin().x, c.want / 10) << c.set;
    }
    // Right to left: the fill grows from the right and a press on the left end reads high.
    s->SetWholeNumbers(false);
    s->SetDirection(Slider::Direction::RightToLeft);
    s->SetValue(2);
    // Mirrored, a value of 2 out of 10 fills from 0.8 to the right edge.
    EXPECT_FLOAT_EQ(s->fillRect()->anchorMin().x, 0.8f);
    // The handle area runs from x = 330 to 470, so this presses at 344. That is 0.9 of the way
    // from the right end, which reads as 9.
    Click({330 + 140 * 0.1f, 300});  // a tenth of the handle area from its left end
    EXPECT_NEAR(s->value(), 9, 1e-3f);
}

TEST_F(Widgets, ScrollbarsStepAndSizeTheirHandle) {
    Canvas* canvas = MakeCanvas();
    Scrollbar* bar = UIFactory::CreateScrollbar(canvas->transform(), "Bar");
    bar->SetSize(0.25f);
    bar->SetNumberOfSteps(5);
    bar->SetValue(0.3f);
    EXPECT_FLOAT_EQ(bar->value(), 0.25f);  // the nearest of 0, 0.25, 0.5, 0.75, 1
    // A handle of size 0.25 leaves 0.75 of the bar to travel, so its near edge is at 0.25 * 0.75 =
    // 0.1875 and its far edge at 0.4375.
    EXPECT_FLOAT_EQ(bar->handleRect()->anchorMin().x, 0.25f * 0.75f);
    EXPECT_FLOAT_EQ(bar->handleRect()->anchorMax().x, 0.25f * 0.75f + 0.25f);
    bar->SetValue(2);
    EXPECT_FLOAT_EQ(bar->value(), 1);
}

TEST_F(Widgets, ToggleGroupsKeepOneOn) {
    Canvas* canvas = MakeCanvas();
    auto* group = canvas->gameObject()->AddComponent<ToggleGroup>();
    Toggle* t[3];
    Listener l[3];
    for (int i = 0; i < 3; ++i) {
        t[i] = UIFactory::CreateToggle(canvas->transform(), "T" + std::to_string(i), "Choice");
        // Spread 50 units apart so that the click further down hits one toggle only.
        t[i]->rectTransform()->SetAnchoredPosition({0, 50.0f * i});
        // The states are set silently before joining the group, so the group starts with exactly
        // the first one on.
        t[i]->SetIsOnWithoutNotify(i == 0);
        t[i]->SetGroup(group);
        l[i].Attach(t[i]->onValueChanged);
    }
    // Switching one on makes the group switch the other off, and both changes are reported, one
    // event for each toggle.
    t[2]->SetIsOn(true);
    EXPECT_FALSE(t[0]->isOn());
    EXPECT_TRUE(t[2]->isOn());
    EXPECT_EQ(l[0].calls, 1);
    EXPECT_EQ(l[2].calls, 1);
    // The one on cannot switch itself off: no change, no event.
    t[2]->SetIsOn(false);
    EXPECT_TRUE(t[2]->isOn());
    EXPECT_EQ(l[2].calls, 1);
    // Clicking another toggle moves the choice.
    Click(ScreenRectOf(t[1]).center());
    EXPECT_TRUE(t[1]->isOn());
    EXPECT_FALSE(t[2]->isOn());
    EXPECT_EQ(group->ActiveToggles(), std::vector<Toggle*>{t[1]});
    // The checkmark shows only on the one that is on.
    Step(10);
    EXPECT_NEAR(t[1]->graphic()->rendererColor().a, 1, 1e-4f);
    EXPECT_NEAR(t[2]->graphic()->rendererColor().a, 0, 1e-4f);
    group->SetAllowSwitchOff(true);
    group->SetAllTogglesOff();
    EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(Widgets, DropdownShowsItsListAndTakesAChoice) {
    Canvas* canvas = MakeCanvas();
    Dropdown* d = UIFactory::CreateDropdown(canvas->transform(), "Difficulty", {"Easy", "Normal", "Hard"});
    Listener l;
    l.Attach(d->onValueChanged);
    Step();
    EXPECT_EQ(d->captionText()->text(), "Easy");
    Click({400, 300});
    ASSERT_TRUE(d->IsExpanded());
    GameObject* list = d->listObject();
    EXPECT_EQ(list->name(), "Dropdown List");
    Transform* content = list->transform()->Find("Viewport/Content");
    ASSERT_NE(content, nullptr);
    Transform* item = content->Find("Item 1: Normal");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->gameObject()->GetComponentInChildren<Text>()->text(), "Normal");
    // Items stack under each other, the list only as tall as they need.
    Rect r0 = ScreenRectOf(content->Find("Item 0: Easy")), r1 = ScreenRectOf(item);
    // Screen y grows upward, so the item further down has the smaller y. Three items of 20 make 60
    // of the list's height of 68.
    EXPECT_NEAR(r0.y - r1.y, 20, 0.01f);
    EXPECT_NEAR(ScreenRectOf(list->transform()).height, 68, 0.01f);
    EXPECT_LT(ScreenRectOf(list->transform()).yMax(), 300);

    Click(r1.center());
    EXPECT_EQ(d->value(), 1);
    EXPECT_EQ(l.calls, 1);
    EXPECT_EQ(d->captionText()->text(), "Normal");
    EXPECT_FALSE(d->IsExpanded());
    // The blocker is looked for one frame after the choice, by which time it must be gone.
    Step();
    EXPECT_EQ(canvas->transform()->Find("Blocker"), nullptr);

    // A click beside the list closes it without a choice; so does Escape.
    Click({400, 300});
    ASSERT_TRUE(d->IsExpanded());
    // Far up in the left corner, away from both the dropdown and its list.
    Click({50, 550});
    EXPECT_FALSE(d->IsExpanded());
    EXPECT_EQ(l.calls, 1);
    Click({400, 300});
    Key(KeyCode::Escape);
    EXPECT_FALSE(d->IsExpanded());

    // Options with images show the chosen image in the caption.
    d->ClearOptions();
    // No texture is needed, since only the identity of the sprite is compared.
    auto sprite = Sprite::Create(nullptr, {0, 0, 64, 64});
    d->AddOptions(std::vector<Dropdown::OptionData>{{"One", sprite}, {"Two"}});
    Image* caption = UIFactory::CreateImage(d->transform(), "Caption Image", {20, 20}, Color::white());
    d->SetCaptionImage(caption);
    EXPECT_EQ(caption->sprite(), sprite);
    EXPECT_TRUE(caption->enabled());
    // The last option, "Two", has no image, so the caption image is switched off and does not keep
    // the first option's sprite.
    d->SetValue(5);  // clamped to the last option
    EXPECT_EQ(d->value(), 1);
    EXPECT_FALSE(caption->enabled());
}

TEST_F(Widgets, ColorPickerReportsEveryChange) {
    Canvas* canvas = MakeCanvas();
    ColorPicker* p = UIFactory::CreateColorPicker(canvas->transform(), "Picker");  // x 280..520, y 195..405
    std::vector<Color> seen;
    p->onValueChanged.AddListener(std::function<void(const Value&)>([&](const Value& v) { seen.push_back(v.AsColor()); }));
    Step();
    auto expectColor = [](Color got, Color want, const char* what) {
        EXPECT_NEAR(got.r, want.r, 0.01f) << what;
        EXPECT_NEAR(got.g, want.g, 0.01f) << what;
        EXPECT_NEAR(got.b, want.b, 0.01f) << what;
        EXPECT_NEAR(got.a, want.a, 0.01f) << what;
    };
    // The square spans x 290..440 (saturation) and y 245..395 (value).
    MouseDown({290 + 150 * 0.6f, 245 + 150 * 0.8f});
    expectColor(p->color(), HSVToRGB(0, 0.6f, 0.8f), "press in the square");
    MoveMouse({290 + 150 * 0.2f, 245 + 150 * 0.5f});
    expectColor(p->color(), HSVToRGB(0, 0.2f, 0.5f), "drag in the square");
    MouseUp({290 + 150 * 0.2f, 245 + 150 * 0.5f});
    // One report for the press and one for the drag; the release at the same spot adds none.
    ASSERT_EQ(seen.size(), 2u);
    // The hue strip (x 450..470) keeps saturation and value.
    Click({460, 245 + 150.0f / 3});
    expectColor(p->color(), HSVToRGB(1.0f / 3, 0.2f, 0.5f), "hue");
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(p->hexInput->text(), ColorToHex(p->color(), false));
    // A hex code typed into its field.
    Click({400, 220});
    // The typed code takes the place of the text already in the field. 0x33, 0x66 and 0x99 out of
    // 255 are 0.2, 0.4 and 0.6.
    Type("#336699");
    Key(KeyCode::Return);
    expectColor(p->color(), Color(0.2f, 0.4f, 0.6f, 1), "hex");
    EXPECT_EQ(seen.size(), 4u);
    // A code that does not read as a colour changes nothing and is put back.
    Click({400, 220});
    Type("#12zz");
    Key(KeyCode::Return);
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(p->hexInput->text(), "#336699");
    // The alpha strip (x 480..500).
    Click({490, 245 + 150 * 0.25f});
    // The press is at a quarter of the strip's height. 0.25 * 255 = 63.75 rounds to 64, or 40 in
    // hex, which the field appends now that the colour is no longer opaque.
    EXPECT_NEAR(p->color().a, 0.25f, 0.01f);
    EXPECT_EQ(p->hexInput->text(), "#33669940");
}
