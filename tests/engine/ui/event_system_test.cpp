#include <gtest/gtest.h>

#include "tests/engine/ui/ui_fixture.h"

using namespace uitest;

namespace {

// Writes every pointer event it gets as "object:event".
class Recorder : public Behaviour,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler,
                 public IScrollHandler {
    YUVO_COMPONENT(Recorder, Behaviour)
public:
    std::vector<Vector2> dragDeltas;
    int clickCount = 0;
    InputButton button = InputButton::Left;
    Vector2 scroll;
    void Note(const char* what) { testsupport::Calls().push_back(name() + ":" + what); }
    void OnPointerDown(PointerEventData&) override { Note("down"); }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    void OnPointerClick(PointerEventData& e) override {
        clickCount = e.clickCount;
        button = e.button;
        Note("click");
    }
    void OnPointerEnter(PointerEventData&) override { Note("enter"); }
    void OnPointerExit(PointerEventData&) override { Note("exit"); }
    void OnBeginDrag(PointerEventData&) override { Note("begin"); }
    void OnDrag(PointerEventData& e) override {
        dragDeltas.push_back(e.delta);
        Note("drag");
    }
    void OnEndDrag(PointerEventData&) override { Note("end"); }
    void OnScroll(PointerEventData& e) override {
        scroll = e.scrollDelta;
        Note("scroll");
    }
};

}  // namespace

YUVO_REGISTER(Recorder) {}

class Events : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        testsupport::Calls().clear();
    }
    std::vector<std::string> Take() {
        auto c = testsupport::Calls();
        testsupport::Calls().clear();
        return c;
    }
    // Only the down, up and click events, in order.
    std::vector<std::string> Presses() {
        std::vector<std::string> out;
        for (auto& c : Take())
            if (c.ends_with(":down") || c.ends_with(":up") || c.ends_with(":click")) out.push_back(c);
        return out;
    }
    static Recorder* Rec(Component* c) { return c->gameObject()->AddComponent<Recorder>(); }
};

TEST_F(Events, PressesGoToTheTopMostTarget) {
    Canvas* canvas = MakeCanvas();
    Rec(MakeImageAt(canvas->transform(), "Under", 100, 100, 200, 200));
    Rec(MakeImageAt(canvas->transform(), "Over", 200, 200, 200, 200));
    struct Case {
        Vector2 at;
        const char* target;
    } cases[] = {{{150, 150}, "Under"}, {{250, 250}, "Over"}, {{350, 350}, "Over"}, {{50, 50}, nullptr}};
    for (const Case& c : cases) {
        Click(c.at);
        std::vector<std::string> want;
        if (c.target) want = {std::string(c.target) + ":down", std::string(c.target) + ":up", std::string(c.target) + ":click"};
        EXPECT_EQ(Presses(), want) << c.at.x << "," << c.at.y;
    }
    // Sibling order decides: bringing the lower one forward makes it the target.
    canvas->transform()->Find("Under")->SetAsLastSibling();
    Click({250, 250});
    EXPECT_EQ(Presses(), (std::vector<std::string>{"Under:down", "Under:up", "Under:click"}));
}

TEST_F(Events, GraphicsThatAreNoRaycastTargetLetPressesThrough) {
    Canvas* canvas = MakeCanvas();
    Rec(MakeImageAt(canvas->transform(), "Button", 100, 100, 200, 200));
    Image* label = MakeImageAt(canvas->transform(), "Label", 100, 100, 200, 200);  // drawn over it
    Rec(label);
    struct Case {
        bool labelIsTarget;
        const char* target;
    } cases[] = {{true, "Label"}, {false, "Button"}, {true, "Label"}};
    for (const Case& c : cases) {
        label->SetRaycastTarget(c.labelIsTarget);
        Click({150, 150});
        EXPECT_EQ(Presses(), (std::vector<std::string>{std::string(c.target) + ":down", std::string(c.target) + ":up",
                                                       std::string(c.target) + ":click"}));
    }
}

TEST_F(Events, CanvasGroupsBlockOrLetEventsThrough) {
    Canvas* canvas = MakeCanvas();
    auto* button = UIFactory::CreateButton(canvas->transform(), "Button", "OK");
    Listener clicks;
    clicks.Attach(button->onClick);
    // A panel over the whole screen, with a canvas group.
    Image* panel = MakeImageAt(canvas->transform(), "Panel", 0, 0, 800, 600, {0, 0, 0, 0.5f});
    auto* group = panel->gameObject()->AddComponent<CanvasGroup>();
    EventSystem* es = EventSystem::current();

    Click({400, 300});
    EXPECT_EQ(clicks.calls, 0);  // the panel takes it
    EXPECT_TRUE(es->IsPointerOverGameObject());
    EXPECT_EQ(es->GetPointerEventData(EventSystem::kMouseLeftId)->pointerEnter.get(), panel->gameObject());

    group->SetBlocksRaycasts(false);
    Click({400, 300});
    EXPECT_EQ(clicks.calls, 1);  // through the panel to the button
    // Off the button only the panel lies there, and it blocks nothing: the pointer is over no UI.
    MoveMouse({50, 50});
    EXPECT_FALSE(es->IsPointerOverGameObject());

    // A group below that ignores its parents' groups blocks again.
    RectTransform* inner = MakeRect(panel->transform(), "Inner", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    inner->gameObject()->AddComponent<Image>();
    inner->gameObject()->AddComponent<CanvasGroup>()->SetIgnoreParentGroups(true);
    Click({400, 300});
    EXPECT_EQ(clicks.calls, 1);
    EXPECT_TRUE(es->IsPointerOverGameObject());
}

TEST_F(Events, CanvasSortingOrderComesBeforeHierarchyOrder) {
    Canvas* high = MakeCanvas("High", 5);
    Canvas* low = MakeCanvas("Low", 0);  // built later, drawn below
    Rec(MakeImageAt(high->transform(), "OnHigh", 100, 100, 100, 100));
    Rec(MakeImageAt(low->transform(), "OnLow", 100, 100, 100, 100));
    Click({150, 150});
    EXPECT_EQ(Presses(), (std::vector<std::string>{"OnHigh:down", "OnHigh:up", "OnHigh:click"}));

    // A nested canvas that overrides sorting lifts its subtree above both.
    RectTransform* popup = MakeRect(low->transform(), "Popup", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto* nested = popup->gameObject()->AddComponent<Canvas>();
    nested->SetOverrideSorting(true);
    nested->SetSortingOrder(10);
    Rec(MakeImageAt(popup, "OnPopup", 100, 100, 100, 100));
    Click({150, 150});
    EXPECT_EQ(Presses(), (std::vector<std::string>{"OnPopup:down", "OnPopup:up", "OnPopup:click"}));
    // Its draw list comes last.
    const auto& lists = UISystem::Get().DrawLists();
    ASSERT_EQ(lists.size(), 3u);
    EXPECT_EQ(lists.back()->canvas, nested);
    EXPECT_EQ(lists.front()->canvas, low);

    // Lowering the high canvas under the low one changes the target.
    high->SetSortingOrder(-1);
    nested->SetOverrideSorting(false);
    Click({150, 150});
    EXPECT_EQ(Presses(), (std::vector<std::string>{"OnPopup:down", "OnPopup:up", "OnPopup:click"}));
    popup->gameObject()->SetActive(false);
    Click({150, 150});
    EXPECT_EQ(Presses(), (std::vector<std::string>{"OnLow:down", "OnLow:up", "OnLow:click"}));
}

TEST_F(Events, NonInteractableButtonsRaiseNoClick) {
    Canvas* canvas = MakeCanvas();
    auto* button = UIFactory::CreateButton(canvas->transform(), "Button", "Fire");
    Listener clicks;
    clicks.Attach(button->onClick);
    Vector2 centre{400, 300};
    struct Case {
        const char* what;
        bool interactable, groupInteractable;
        int clicks;
    } cases[] = {{"interactable", true, true, 1},
                 {"button off", false, true, 0},
                 {"group off", true, false, 0},
                 {"both off", false, false, 0}};
    auto* group = canvas->gameObject()->AddComponent<CanvasGroup>();
    for (const Case& c : cases) {
        clicks.calls = 0;
        button->SetInteractable(c.interactable);
        group->SetInteractable(c.groupInteractable);
        Click(centre);
        EXPECT_EQ(clicks.calls, c.clicks) << c.what;
        EXPECT_EQ(button->IsInteractable(), c.interactable && c.groupInteractable) << c.what;
        // A disabled button shows its disabled tint.
        Color want = c.interactable && c.groupInteractable ? button->colors().selectedColor : button->colors().disabledColor;
        Step(10);
        EXPECT_EQ(button->targetGraphic()->rendererColor(), want) << c.what;
    }
    // Submit (Enter) on the selected button clicks it too, but only when interactable.
    button->SetInteractable(true);
    group->SetInteractable(true);
    clicks.calls = 0;
    EventSystem::current()->SetSelectedGameObject(button->gameObject());
    Key(KeyCode::Return);
    EXPECT_EQ(clicks.calls, 1);
}

TEST_F(Events, EventsBubbleToTheHandlerUpTheHierarchy) {
    Canvas* canvas = MakeCanvas();
    Image* parent = MakeImageAt(canvas->transform(), "Parent", 100, 100, 300, 300);
    Rec(parent);
    Image* child = MakeImageAt(parent->transform(), "Child", 50, 50, 100, 100);  // no handlers
    (void)child;
    Click({200, 200});
    EXPECT_EQ(Presses(), (std::vector<std::string>{"Parent:down", "Parent:up", "Parent:click"}));
    // Hover enters the child and its parent, exits both when leaving.
    MoveMouse({600, 600});
    Take();
    MoveMouse({200, 200});
    EXPECT_EQ(Take(), std::vector<std::string>{"Parent:enter"});
    MoveMouse({120, 120});  // child -> parent only: nothing leaves the parent
    EXPECT_TRUE(Take().empty());
    MoveMouse({700, 500});
    EXPECT_EQ(Take(), std::vector<std::string>{"Parent:exit"});
}

TEST_F(Events, ClickCountsButtonsAndDrags) {
    Canvas* canvas = MakeCanvas();
    Recorder* r = Rec(MakeImageAt(canvas->transform(), "Pad", 100, 100, 300, 200));
    Click({150, 150});
    Click({150, 150});
    EXPECT_EQ(r->clickCount, 2);  // within 0.3 s
    Step(20);
    Click({150, 150});
    EXPECT_EQ(r->clickCount, 1);
    Click({150, 150}, 1);
    EXPECT_EQ(r->button, InputButton::Right);
    Take();

    MouseDown({150, 150});
    MoveMouse({155, 150});  // within the drag threshold
    MoveMouse({170, 150});
    MoveMouse({180, 165});
    MouseUp({180, 165});
    // The object that took the drag took the press too, so the release still clicks.
    EXPECT_EQ(Take(), (std::vector<std::string>{"Pad:down", "Pad:begin", "Pad:drag", "Pad:drag", "Pad:up", "Pad:click",
                                                "Pad:end"}));
    EXPECT_EQ(r->dragDeltas, (std::vector<Vector2>{{15, 0}, {10, 15}}));
}

TEST_F(Events, AMultiTouchDragMovesTwoSlidersAtOnce) {
    Canvas* canvas = MakeCanvas();
    Slider* a = UIFactory::CreateSlider(canvas->transform(), "A");
    Slider* b = UIFactory::CreateSlider(canvas->transform(), "B");
    a->rectTransform()->SetAnchoredPosition({0, -150});  // x 320..480 at y 150; handle area 330..470
    b->rectTransform()->SetAnchoredPosition({0, 150});   // the same at y 450
    Listener changesA, changesB;
    changesA.Attach(a->onValueChanged);
    changesB.Attach(b->onValueChanged);
    Input::FeedTouch(0, {365, 150}, true);
    Input::FeedTouch(1, {435, 450}, true);
    Step();
    EXPECT_NEAR(a->value(), 0.25f, 1e-4f);
    EXPECT_NEAR(b->value(), 0.75f, 1e-4f);
    EventSystem* es = EventSystem::current();
    EXPECT_TRUE(es->IsPointerOverGameObject(0));
    EXPECT_TRUE(es->IsPointerOverGameObject(1));
    EXPECT_FALSE(es->IsPointerOverGameObject(2));
    // Both fingers move in the same frame, in opposite directions.
    Input::FeedTouch(0, {435, 160}, true);
    Input::FeedTouch(1, {365, 440}, true);
    Step();
    EXPECT_NEAR(a->value(), 0.75f, 1e-4f);
    EXPECT_NEAR(b->value(), 0.25f, 1e-4f);
    // One finger lifts; the other goes on alone.
    Input::FeedTouch(0, {435, 160}, false);
    Input::FeedTouch(1, {400, 440}, true);
    Step();
    EXPECT_NEAR(a->value(), 0.75f, 1e-4f);
    EXPECT_NEAR(b->value(), 0.5f, 1e-4f);
    EXPECT_FALSE(es->IsPointerOverGameObject(0));
    Input::FeedTouch(1, {400, 440}, false);
    Step();
    EXPECT_EQ(changesA.calls, 2);
    EXPECT_EQ(changesB.calls, 3);
}

TEST_F(Events, ScrollDeltaReachesTheScrollView) {
    Canvas* canvas = MakeCanvas();
    ScrollRect* view = UIFactory::CreateScrollView(canvas->transform(), "Scroll View");  // 200 x 200 at the centre
    view->SetScrollSensitivity(20);
    RectTransform* content = view->content();
    Image* row = MakeImageAt(content, "Row", 0, -50, 100, 40);  // a raycast target inside the content
    (void)row;
    Listener moved;
    moved.Attach(view->onValueChanged);
    Step();
    EXPECT_NEAR(view->verticalNormalizedPosition(), 1, 1e-4f);  // at the top
    // One notch down over the content: it moves up by the sensitivity (120 of 300 are hidden).
    Scroll({350, 350}, {0, -1});
    EXPECT_NEAR(content->anchoredPosition().y, 20, 1e-3f);
    EXPECT_NEAR(view->verticalNormalizedPosition(), 1 - 20.0f / 120.0f, 1e-4f);
    EXPECT_EQ(moved.calls, 1);
    EXPECT_NEAR(view->verticalScrollbar()->value(), 1 - 20.0f / 120.0f, 1e-4f);
    // Far past the end, clamped movement stops at the bottom.
    view->SetMovementType(ScrollRect::MovementType::Clamped);
    for (int i = 0; i < 10; ++i) Scroll({350, 350}, {0, -1});
    EXPECT_NEAR(view->verticalNormalizedPosition(), 0, 1e-4f);
    // Dragging the scrollbar moves the content back.
    view->verticalScrollbar()->SetValue(1);
    Step();
    EXPECT_NEAR(content->anchoredPosition().y, 0, 1e-3f);
}

TEST_F(Events, ElasticContentSpringsBackAfterADrag) {
    Canvas* canvas = MakeCanvas();
    ScrollRect* view = UIFactory::CreateScrollView(canvas->transform(), "Scroll View");
    view->SetInertia(false);
    Step();
    // Drag the content down past its top edge.
    MouseDown({350, 300});
    MoveMouse({350, 280});
    MoveMouse({350, 240});
    float pulled = view->content()->anchoredPosition().y;
    EXPECT_LT(pulled, 0);
    EXPECT_GT(pulled, -60);  // less than the pointer moved: rubber band
    MouseUp({350, 240});
    Step(60);
    EXPECT_NEAR(view->content()->anchoredPosition().y, 0, 0.5f);
}

TEST_F(Events, TabMovesBetweenFieldsAndEnterSubmits) {
    Canvas* canvas = MakeCanvas();
    InputField* fields[3];
    for (int i = 0; i < 3; ++i) {
        fields[i] = UIFactory::CreateInputField(canvas->transform(), "Field" + std::to_string(i), "");
        fields[i]->rectTransform()->SetAnchoredPosition({0, 100.0f - 50 * i});
    }
    Listener ended, submitted;
    ended.Attach(fields[0]->onEndEdit);
    submitted.Attach(fields[0]->onSubmit);
    Click(ScreenRectOf(fields[0]).center());
    EXPECT_TRUE(fields[0]->isFocused());
    Type("ab");
    Key(KeyCode::Tab);
    EXPECT_FALSE(fields[0]->isFocused());
    EXPECT_TRUE(fields[1]->isFocused());
    EXPECT_EQ(ended.calls, 1);
    EXPECT_EQ(ended.last.AsString(), "ab");
    Key(KeyCode::Tab);
    Key(KeyCode::Tab);  // past the last field back to the first
    EXPECT_TRUE(fields[0]->isFocused());
    KeyWith(KeyCode::LeftShift, KeyCode::Tab);
    EXPECT_TRUE(fields[2]->isFocused());
    KeyWith(KeyCode::LeftShift, KeyCode::Tab);
    KeyWith(KeyCode::LeftShift, KeyCode::Tab);
    EXPECT_TRUE(fields[0]->isFocused());
    Type("c");
    Key(KeyCode::Return);
    EXPECT_FALSE(fields[0]->isFocused());
    EXPECT_EQ(submitted.calls, 1);
    EXPECT_EQ(submitted.last.AsString(), "c");  // focus selected all, typing replaced it
    EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), fields[0]->gameObject());
    // Enter again starts editing anew.
    Key(KeyCode::Return);
    EXPECT_TRUE(fields[0]->isFocused());
}
