/*
 * Drives the content selector, expander, number label and UI animator as live components on the
 * fixture's canvas; only the plain number formatting runs without a scene. The widgets are reached
 * by direct calls, by SendMessage with a method name, and by mouse clicks fed one frame at a time.
 * Results are read back from public fields, from the active state of child objects, and from
 * Listener objects attached to the widgets' action lists. Some effects show at once and others
 * only after Step, so the place of each Step among the checks matters.
 */
#include <gtest/gtest.h>

#include <deque>

#include "engine/anim/animator.h"
#include "foundation/ui/widgets/content_selector.h"
#include "foundation/ui/widgets/expander.h"
#include "foundation/ui/widgets/numbers_to_text.h"
#include "foundation/ui/widgets/ui_animator.h"
#include "tests/foundation/ui/ui_fixture.h"

using namespace libtest;
using namespace VRAX::UI;

// ---- content selector ----

namespace {

// A selector over three clickable items, Low, Medium and High, with Low selected before each test
// body starts. The items are 90 wide and placed 100 apart, so a gap of 10 lies between neighbours.
class Selector : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        GameObject* go = RectAt(canvas->transform(), "Quality", 0, 0, 400, 50)->gameObject();
        group = go->AddComponent<CanvasGroup>();
        selector = go->AddComponent<ContentSelector>();
        RectTransform* row = RectAt(go->transform(), "Items", 0, 0, 400, 50);
        selector->content = row;
        for (const char* n : {"Low", "Medium", "High"}) {
            // childCount is read before the new item is parented to the row, so the items land at
            // x = 0, 100 and 200.
            engine::ui::Image* item = ImageAt(row, n, 100.0f * row->childCount(), 0, 90, 50);
            auto* it = item->gameObject()->AddComponent<ContentSelectorItem>();
            it->selector = selector;
            clicks.emplace_back();
            clicks.back().Attach(it->OnClickEvent);
            // The marker starts hidden, so a marker found active later was switched on by the
            // selector.
            GameObject::Create(ContentSelector::kMarkerName, item->transform())->SetActive(false);
        }
        // Attached ahead of the first selection on purpose: tests that expect zero calls also
        // prove that the quiet selection below reported nothing.
        chosen.Attach(selector->OnSelectElement);
        selector->SelectElementWithoutNotify(0);
        Step();
    }
    // One flag per item in child order. It reads the marker objects themselves rather than the
    // selector's index, so the two can be checked against each other.
    std::vector<bool> Marked() const {
        std::vector<bool> out;
        for (int i = 0; i < selector->content->childCount(); ++i)
            out.push_back(selector->content->GetChild(i)->Find(ContentSelector::kMarkerName)->gameObject()->activeSelf());
        return out;
    }
    ContentSelectorItem* Item(int i) const {
        return selector->content->GetChild(i)->gameObject()->GetComponent<ContentSelectorItem>();
    }
    // The row sits at the canvas origin and the canvas scale is 1, so item coordinates are also
    // screen coordinates: item 2 spans x 200 to 290 and its centre is (245, 25).
    static Vector2 ItemCentre(int i) { return {100.0f * i + 45, 25}; }

    ContentSelector* selector = nullptr;
    CanvasGroup* group = nullptr;
    Listener chosen;
    // Attach captures the Listener's address. A deque keeps its elements in place when
    // emplace_back grows it; a vector could move them and leave the earlier callbacks dangling.
    std::deque<Listener> clicks;
};

}  // namespace

TEST_F(Selector, SelectingMarksOneItemAndReportsOnlyAChange) {
    EXPECT_EQ(Marked(), (std::vector<bool>{true, false, false}));
    // The second argument is the value handed to the listeners, not an index: selecting item 2
    // with 7 reports 7.
    selector->SelectElement(0, 7);  // already selected
    EXPECT_EQ(chosen.calls, 0);
    selector->SelectElement(2, 7);
    EXPECT_EQ(Marked(), (std::vector<bool>{false, false, true}));
    ASSERT_EQ(chosen.calls, 1);
    EXPECT_EQ(chosen.args[0].AsInt(), 7);

    // A selector that is not interactable ignores SelectElement altogether: the index stays at 2
    // and no report is sent.
    selector->interactable = false;
    selector->SelectElement(1, 1);
    EXPECT_EQ(selector->currSelectedElementIndex, 2);
    EXPECT_EQ(chosen.calls, 1);
    // The group's alpha is checked after a frame has run, both when it dims to 0.4 and when it
    // returns to 1.
    Step();
    EXPECT_FLOAT_EQ(group->alpha(), 0.4f);
    selector->interactable = true;
    Step();
    EXPECT_FLOAT_EQ(group->alpha(), 1);
}

TEST_F(Selector, QuietSelectionByNameKeepsTheOldItemWhenNoneHasTheName) {
    selector->SelectElementWithoutNotify(std::string("High"));
    EXPECT_EQ(selector->currSelectedElementIndex, 2);
    selector->SelectElementWithoutNotify(std::string("Ultra"));
    EXPECT_EQ(selector->currSelectedElementIndex, 2);
    EXPECT_EQ(Marked(), (std::vector<bool>{false, false, true}));
    // The kind of the sent Value picks the overload: the number 1 selects by index, the string
    // "Low" selects by name.
    selector->gameObject()->SendMessage("SelectElementWithoutNotify", Value(1));
    EXPECT_EQ(Marked(), (std::vector<bool>{false, true, false}));
    selector->gameObject()->SendMessage("SelectElementWithoutNotify", Value("Low"));
    EXPECT_EQ(Marked(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(chosen.calls, 0);
}

TEST_F(Selector, AnIndexOutsideTheItemsIsReportedAndChangesNothing) {
    // One below the range, the first index past the end, and one far beyond it.
    for (int index : {-1, 3, 99}) {
        log.Clear();
        selector->SelectElementWithoutNotify(index);
        selector->SelectElement(index, 5);
        EXPECT_EQ(selector->currSelectedElementIndex, 0) << index;
        EXPECT_EQ(Marked(), (std::vector<bool>{true, false, false})) << index;
        // Two lines are expected because the quiet call and the reporting call each log the bad
        // index once.
        EXPECT_EQ(log.Count("[ContentSelector] Canvas/Quality: no item at index " + std::to_string(index) + " of 3"), 2);
    }
    EXPECT_EQ(chosen.calls, 0);
}

TEST_F(Selector, ClickingAnItemSelectsItByIndexOrWithItsOverrideValue) {
    // The override changes only the reported value. Item 2 still becomes the selected index, while
    // the listeners get 5 instead of 2.
    Item(2)->overrideValueEnable = true;
    Item(2)->overrideValue = 5;
    Click(ItemCentre(2));
    EXPECT_EQ(selector->currSelectedElementIndex, 2);
    ASSERT_EQ(chosen.calls, 1);
    EXPECT_EQ(chosen.args[0].AsInt(), 5);
    EXPECT_EQ(clicks[2].calls, 1);
    Click(ItemCentre(1));
    EXPECT_EQ(chosen.args.back().AsInt(), 1);
    Click(ItemCentre(1));  // selected already: the item still reports its click
    EXPECT_EQ(chosen.calls, 2);
    EXPECT_EQ(clicks[1].calls, 2);

    // A disabled item swallows the click entirely: neither its own event nor the selection reacts.
    Item(0)->SetInteractable(false);
    Click(ItemCentre(0));
    EXPECT_EQ(selector->currSelectedElementIndex, 1);
    EXPECT_EQ(clicks[0].calls, 0);

    Item(0)->SetInteractable(true);
    Item(0)->selector = nullptr;  // without a selector only the click is reported
    Click(ItemCentre(0));
    EXPECT_EQ(clicks[0].calls, 1);
    EXPECT_EQ(selector->currSelectedElementIndex, 1);
}

// Adds nothing to UITest; it gives the scene tests of the remaining widgets a suite name of their
// own.
class Widgets : public UITest {};

// ---- expander ----

TEST_F(Widgets, ExpanderGrowsShowsAndTurnsOnceAndBack) {
    RectTransform* area = RectAt(canvas->transform(), "Details", 0, 0, 200, 40);
    engine::ui::Image* arrow = ImageAt(area, "Arrow", 0, 0, 10, 10);
    GameObject* extra = GameObject::Create("Extra", area);
    extra->SetActive(false);
    auto* ex = area->gameObject()->AddComponent<Expander>();
    // The area to resize may be the expander's own rect, as it is here.
    ex->targetArea = area;
    ex->normalSize = {200, 40};
    ex->expandedSize = {200, 160};
    ex->elementsForShow = {extra};
    ex->imageToRotate = arrow;
    Listener began, ended;
    began.Attach(ex->EventIfBeginExpand);
    ended.Attach(ex->EventIfEndExpand);

    ex->BeginExpand();
    // The second call finds the area already expanded and must do nothing, which the single began
    // event and the arrow's angle below both show.
    ex->BeginExpand();
    EXPECT_EQ(began.calls, 1);
    EXPECT_EQ(area->sizeDelta(), (Vector2{200, 160}));
    EXPECT_TRUE(extra->activeSelf());
    // A quarter turn of -90 degrees reads back as 270. Had the second BeginExpand turned the arrow
    // again, this would be 180.
    EXPECT_NEAR(arrow->transform()->localEulerAngles().z, 270, 0.01f);
    // SwitchExpand collapses the open area, so the EndExpand after it has nothing left to do and
    // the ended event fires once.
    ex->gameObject()->SendMessage("SwitchExpand");
    ex->EndExpand();
    EXPECT_EQ(ended.calls, 1);
    EXPECT_FALSE(ex->expanded);
    EXPECT_EQ(area->sizeDelta(), (Vector2{200, 40}));
    EXPECT_FALSE(extra->activeSelf());
    EXPECT_NEAR(arrow->transform()->localEulerAngles().z, 0, 0.01f);
}

// ---- numbers to text ----

TEST(NumbersText, FixedDecimalsSuffixAndAPlusForPositiveValues) {
    NumbersToText n;
    // Exact halves round away from zero: 12.5 gives 13 and -1.25 gives -1.3, where rounding to
    // even would give 12 and -1.2. A value that rounds to zero loses its minus sign, so -0.001
    // prints as 0.00.
    struct Case {
        float value;
        int decimals;
        const char* suffix;
        bool plus;
        const char* text;
    } cases[] = {
        {2.346f, 2, " %", true, "+2.35 %"},
        {2.346f, 3, " %", true, "+ %"},  // no number form for three decimals; the plus rule still holds
        {2.346f, 3, " %", false, " %"},
        {0, 2, "", true, "0.00"},
        {-1.25f, 1, "", true, "-1.3"},
        {0.05f, 1, "s", false, "0.1s"},
        {12.5f, 0, "", false, "13"},
        {-0.001f, 2, "", true, "0.00"},
        {7.04f, -1, "x", true, "+x"},
    };
    for (const Case& c : cases) {
        n.decimalCount = c.decimals;
        n.addAfter = c.suffix;
        n.showPlusIfPositiveValue = c.plus;
        EXPECT_EQ(n.Format(c.value), c.text) << c.value << " / " << c.decimals;
    }
}

TEST(NumbersText, WholeNumbersGetZeroDecimals) {
    NumbersToText n;
    // Whole numbers differ from floats when the decimal count has no form: 12 with four decimals
    // still prints 12, whereas a float leaves only the plus and the suffix.
    struct Case {
        int value;
        int decimals;
        bool plus;
        const char* text;
    } cases[] = {{7, 2, false, "7.00"}, {7, 1, true, "+7.0"}, {7, 0, true, "+7"}, {-3, 2, true, "-3.00"},
                 {0, 1, true, "0.0"},   {12, 4, false, "12"}};
    for (const Case& c : cases) {
        n.decimalCount = c.decimals;
        n.showPlusIfPositiveValue = c.plus;
        EXPECT_EQ(n.Format(c.value), c.text) << c.value;
    }
}

TEST_F(Widgets, NumbersLabelShowsWhatASliderSends) {
    Text* label = RectAt(canvas->transform(), "Value", 0, 0, 100, 20)->gameObject()->AddComponent<Text>();
    auto* n = label->gameObject()->AddComponent<NumbersToText>();
    n->text = label;
    n->decimalCount = 1;
    n->addAfter = " m";
    // The float 2.25 is an exact half at one decimal and becomes 2.3; the whole number 4 sent
    // below gets a zero decimal.
    label->gameObject()->SendMessage("UpdateText", Value(2.25f));
    EXPECT_EQ(label->text(), "2.3 m");
    label->gameObject()->SendMessage("UpdateText", Value(4));
    EXPECT_EQ(label->text(), "4.0 m");
}

// ---- UI animator ----

namespace {

// A half-second clip without curves. Its name is what tells the window's own clips from the
// controller's sample clips.
std::shared_ptr<AnimationClip> Clip(const std::string& name) {
    auto c = std::make_shared<AnimationClip>();
    c->name = name;
    c->SetLength(0.5f);
    return c;
}

}  // namespace

TEST_F(Widgets, AnimatorPlaysTheWindowsOwnClipsAndOnlyThoseItHas) {
    auto controller = std::make_shared<AnimatorController>();
    for (const char* t : {"Show", "Hide", "Custom1", "Custom2", "Custom3"})
        controller->parameters.push_back({t, AnimatorControllerParameterType::Trigger});
    AnimatorState idle;
    idle.name = "Idle";
    controller->states.push_back(idle);
    for (const char* s : {"Show", "Hide"}) {
        AnimatorState st;
        st.name = s;
        st.motion = Clip(std::string("Sample_") + s);
        controller->states.push_back(st);
        // An any-state transition lets the trigger reach the state of the same name from wherever
        // the animator is. The custom triggers get no transition at all.
        AnimatorStateTransition tr;
        tr.destinationState = s;
        tr.conditions.push_back({AnimatorConditionMode::If, s, 0});
        controller->anyStateTransitions.push_back(tr);
    }
    controller->Validate("test");

    GameObject* window = GameObject::Create("Window", canvas->transform());
    window->AddComponent<RectTransform>();
    // Kept inactive while it is being built, so that the UI animator prepares itself only after
    // its animator, group and show clip have been assigned.
    window->SetActive(false);
    auto* group = window->AddComponent<CanvasGroup>();
    auto* animator = window->AddComponent<Animator>();
    animator->SetController(controller);
    auto* ui = window->AddComponent<UIAnimator>();
    ui->animator = animator;
    ui->canvasGroupToZeroBeforeShow = true;
    ui->showAnimation = Clip("WindowShow");
    window->SetActive(true);  // prepared when created, shown when enabled
    EXPECT_TRUE(ui->alreadyPrepared);
    // Already zero before the first frame runs, so the window cannot flash at full opacity ahead
    // of its show clip.
    EXPECT_FLOAT_EQ(group->alpha(), 0);
    Step();
    AnimatorStateInfo state = animator->GetCurrentAnimatorStateInfo();
    EXPECT_EQ(state.name, "Show");
    // The animator now runs the override controller: Show maps to the window's clip, while Hide,
    // for which the window has none, keeps the sample clip.
    EXPECT_EQ(animator->runtimeAnimatorController, ui->overrideController);
    EXPECT_EQ(ui->overrideController->ClipFor(controller->FindState("Show"))->name, "WindowShow");
    EXPECT_EQ(ui->overrideController->ClipFor(controller->FindState("Hide"))->name, "Sample_Hide");

    ui->PlayHideAnimation();  // no hide clip of its own: nothing fires
    // Read before the next Step, while a trigger that had been set would still be pending.
    EXPECT_FALSE(animator->GetBool("Hide"));
    Step();
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo().name, "Show");
    ui->PlayCustom2Animation();  // the custom triggers fire without a look at the clips
    EXPECT_TRUE(animator->GetBool("Custom2"));
}
