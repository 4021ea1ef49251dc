/*
 * Drives UI components with simulated mouse input on a canvas and checks their callbacks, layout
 * and stored settings. Three fixtures build on UITest: one clicks and holds image buttons and
 * counts calls through Listener objects, one drags list rows and a resize grip, and one builds
 * panels that save their place in prefs and read it back. Input helpers such as Click advance
 * frames as they go, so the order and number of calls in a test also set the time between events.
 */
#include <gtest/gtest.h>

#include "foundation/ui/pointer/drag_handlers.h"
#include "foundation/ui/pointer/mouse_click_buttons.h"
#include "foundation/ui/pointer/ui_panel_save_load_position.h"
#include "tests/foundation/ui/ui_fixture.h"

using namespace libtest;
using namespace ProjectHalcyra;

namespace {

class ClickButtons : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        engine::ui::Image* image = ImageAt(canvas->transform(), "Button", 100, 100, 200, 100);
        buttons = image->gameObject()->AddComponent<MouseClickButtons>();
        left.Attach(buttons->LeftClick);
        middle.Attach(buttons->MiddleClick);
        right.Attach(buttons->RightClick);
        twice.Attach(buttons->DoubleLeftClick);
    }
    // Idle frames of real time.
    void Wait(float seconds) { Step(static_cast<int>(seconds / 0.02f + 0.5f)); }

    // Centre of the button: x is 100 + 200 / 2, y is 100 + 100 / 2.
    static constexpr Vector2 kOn{200, 150};
    MouseClickButtons* buttons = nullptr;
    Listener left, middle, right, twice;
};

}  // namespace

TEST_F(ClickButtons, TwoQuickLeftClicksMakeOneDoubleClickAndAThirdStartsANewSeries) {
    Click(kOn);
    EXPECT_EQ(left.calls, 1);
    EXPECT_EQ(twice.calls, 0);
    Wait(0.2f);
    Click(kOn);
    EXPECT_EQ(left.calls, 2);
    EXPECT_EQ(twice.calls, 1);
    Click(kOn);  // the third: first of a new series
    EXPECT_EQ(left.calls, 3);
    EXPECT_EQ(twice.calls, 1);
    Click(kOn);
    EXPECT_EQ(twice.calls, 2);
    EXPECT_EQ(middle.calls + right.calls, 0);
}

TEST_F(ClickButtons, ClicksFurtherApartThanTheDelayMakeNoDoubleClick) {
    struct Case {
        float gap;  // real seconds between the two clicks' releases
        int doubles;
    } cases[] = {{0.3f, 1}, {0.38f, 1}, {0.5f, 0}, {2.0f, 0}};
    for (const Case& c : cases) {
        // Without this, the last click of one row could pair with the first click of the next.
        buttons->ResetLeftClicks();
        twice.calls = 0;
        Click(kOn);
        // A gap of 0.3 waits 0.26 s, which is 13 frames of 0.02 s.
        Wait(c.gap - 0.04f);  // the second click's two frames make up the rest
        Click(kOn);
        EXPECT_EQ(twice.calls, c.doubles) << c.gap;
    }
}

TEST_F(ClickButtons, TheSeriesRunsInRealTime) {
    engine::Time::SetTimeScale(0);
    Click(kOn);
    // Measured in scaled time, the two clicks would seem to come at the same moment and count as a
    // double click.
    Wait(0.5f);
    Click(kOn);
    EXPECT_EQ(twice.calls, 0);
    engine::Time::SetTimeScale(1);
}

TEST_F(ClickButtons, MiddleAndRightButtonsHaveTheirOwnListsAndNothingRunsWhenNotInteractable) {
    Click(kOn, 2);
    Click(kOn, 1);
    Click(kOn, 1);
    EXPECT_EQ(middle.calls, 1);
    EXPECT_EQ(right.calls, 2);
    EXPECT_EQ(left.calls, 0);
    EXPECT_EQ(twice.calls, 0);

    buttons->interactable = false;
    for (int button : {0, 1, 2}) Click(kOn, button);
    EXPECT_EQ(left.calls + twice.calls, 0);
    EXPECT_EQ(middle.calls, 1);
    EXPECT_EQ(right.calls, 2);
}

TEST_F(ClickButtons, SwitchingOnAgainForgetsAHalfSeries) {
    Click(kOn);
    // No frame passes between the two calls, and the clicks are close enough for a double click,
    // so only the switching itself can break the series.
    buttons->SetEnabled(false);
    buttons->SetEnabled(true);
    Click(kOn);
    EXPECT_EQ(twice.calls, 0);
}

TEST_F(ClickButtons, HeldButtonRepeatsAfterMoreThanTheDelay) {
    auto* hold = ImageAt(canvas->transform(), "Plus", 400, 100, 100, 100)->gameObject()->AddComponent<MouseHoldAutoClickButtons>();
    Listener plus, minus;
    plus.Attach(hold->LeftClick);
    minus.Attach(hold->RightClick);
    const Vector2 on{450, 150};
    MouseDown(on, 0, 0.03f);
    EXPECT_EQ(plus.calls, 1);  // at once
    std::vector<int> counts;
    // Frames 1 to 6 reach 0.18 s, too short for a repeat; frame 7 reaches 0.21 s and gives the
    // second call, and frame 14 gives the third.
    for (int frame = 1; frame <= 15; ++frame) {
        Step(1, 0.03f);
        counts.push_back(plus.calls);
    }
    // 0.21 s after the press (seven frames of 0.03 s), then seven frames after that.
    EXPECT_EQ(counts, (std::vector<int>{1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 3, 3}));
    MouseUp(on, 0, 0.03f);
    // 0.6 s, long enough for more repeats if the release went unnoticed.
    Step(20, 0.03f);
    EXPECT_EQ(plus.calls, 3);
    EXPECT_FALSE(hold->leftHeld());

    MouseDown(on, 1, 0.03f);
    Step(7, 0.03f);
    // One call at the press and one at the seventh frame, the same rhythm as the left button.
    EXPECT_EQ(minus.calls, 2);
    MouseUp(on, 1, 0.03f);
    EXPECT_EQ(plus.calls, 3);

    hold->interactable = false;
    MouseDown(on, 0, 0.03f);
    Step(10, 0.03f);
    EXPECT_EQ(plus.calls, 3);
}

// ---- dragging ----

namespace {

class Dragging : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        list = RectAt(canvas->transform(), "List", 100, 100, 200, 300);
        // Rows 50 apart from the top: "A" at y 300, "B" at 250, "C" at 200.
        for (const char* n : {"A", "B", "C"}) {
            // childCount is read before the new row is added, so it is 0, 1, 2 and gives local y
            // 200, 150, 100; the list's own y of 100 turns these into 300, 250, 200.
            engine::ui::Image* row = ImageAt(list, n, 0, 200 - 50.0f * list->childCount(), 200, 40);
            row->gameObject()->AddComponent<ListDragHandler>();
        }
        Step();  // laid out: positions are screen pixels
    }
    // Looks up by current sibling index, so Row(0) is a different row after a swap.
    Transform* Row(int i) const { return list->GetChild(i); }
    std::vector<std::string> Order() const {
        std::vector<std::string> out;
        for (int i = 0; i < list->childCount(); ++i) out.push_back(list->GetChild(i)->gameObject()->name());
        return out;
    }
    RectTransform* list = nullptr;
};

}  // namespace

TEST_F(Dragging, ARowDraggedOntoAnotherSwapsPlacesAndReportsItsNewIndex) {
    // Taken from A before the drag; the listener stays with A when A's index changes.
    auto* handler = Row(0)->gameObject()->GetComponent<ListDragHandler>();
    Listener ended;
    ended.Attach(handler->onEndDrag);
    const float slotA = Row(0)->position().y, slotB = Row(1)->position().y;
    const float x = Row(0)->position().x;
    MouseDown({200, 320});
    // The press is 20 above A's lower edge, yet the row takes the pointer's y as its own. At 261
    // it is 11 away from B at 250, so nothing swaps.
    for (float y : {300.0f, 290.0f, 270.0f, 261.0f}) MoveMouse({200, y});  // the row's lower edge follows
    EXPECT_EQ(Order(), (std::vector<std::string>{"A", "B", "C"}));  // more than 10 apart yet
    EXPECT_FLOAT_EQ(Row(0)->position().y, 261);
    // 258 - 250 = 8, so the two rows trade indices at once, while the button is still down.
    MoveMouse({200, 258});  // within 10 of B
    EXPECT_EQ(Order(), (std::vector<std::string>{"B", "A", "C"}));
    EXPECT_FLOAT_EQ(Row(0)->position().y, slotA);  // B moved up into A's slot
    EXPECT_FLOAT_EQ(Row(1)->position().y, slotB);  // A took B's height
    EXPECT_FLOAT_EQ(Row(1)->position().x, x);      // and kept its x
    // 230 is still 30 above C at 200, so there is no second swap, and the release puts A back to
    // 250.
    MoveMouse({200, 230});
    MouseUp({200, 230});
    EXPECT_FLOAT_EQ(Row(1)->position().y, slotB);  // A sits in B's old slot
    ASSERT_EQ(ended.calls, 1);
    EXPECT_EQ(ended.args[0].AsInt(), 1);
}

TEST_F(Dragging, PanelHeightFollowsThePointerWithinItsBounds) {
    RectTransform* panel = RectAt(canvas->transform(), "Panel", 400, 100, 200, 200);
    auto* grip = ImageAt(canvas->transform(), "Grip", 400, 80, 200, 20)->gameObject()->AddComponent<PanelSizeChangeHandler>();
    grip->objectForResize = panel;
    grip->minSizeVertical = 150;
    grip->maxSizeVertical = 260;
    Listener ended;
    ended.Attach(grip->onEndResize);
    // Each move adds its own distance to the already limited height, not to the height at the
    // press. To 140: 210 + 40 = 250. To 170: 250 + 30 = 280, cut to 260. To 90: 260 - 80 = 180,
    // not 200. To -100: 180 - 190 falls below the minimum and gives 150.
    struct Case {
        float toY;
        float height;
    } cases[] = {{140, 250}, {170, 260}, {90, 180}, {-100, 150}};
    MouseDown({500, 90});
    MoveMouse({500, 100});  // the drag begins with this move
    float last = 100;
    EXPECT_FLOAT_EQ(panel->sizeDelta().y, 210);
    for (const Case& c : cases) {
        MoveMouse({500, c.toY});
        last = c.toY;
        EXPECT_FLOAT_EQ(panel->sizeDelta().y, c.height) << c.toY;
    }
    EXPECT_FLOAT_EQ(panel->sizeDelta().x, 200);  // vertical only
    MouseUp({500, last});
    EXPECT_EQ(ended.calls, 1);
    EXPECT_FALSE(grip->_work);

    grip->direction = PanelSizeChangeHandler::Direction::Both;
    grip->minSizeHorizontal = 100;
    grip->maxSizeHorizontal = 220;
    MouseDown({500, 90});
    // The panel starts from 200 by 150: width 200 + 60 = 260 is cut to 220, height 150 + 30 = 180
    // fits.
    MoveMouse({560, 120});
    EXPECT_FLOAT_EQ(panel->sizeDelta().x, 220);
    EXPECT_FLOAT_EQ(panel->sizeDelta().y, 180);
}

// ---- saved panel position ----

namespace {

class SavedPanel : public UITest {
protected:
    UiPanelSaveLoadPosition* MakePanel(const std::string& key, bool autoLoad = true, Vector2 position = {10, 20},
                                       Vector2 size = {300, 200}) {
        RectTransform* rt = RectAt(canvas->transform(), "Panel", position.x, position.y, size.x, size.y);
        // Off while the component is added and filled in, so that its key and autoLoadOnStart are
        // set before it wakes. The Step below gives it a frame to load before the caller looks.
        rt->gameObject()->SetActive(false);
        auto* p = rt->gameObject()->AddComponent<UiPanelSaveLoadPosition>();
        p->prefName = key;
        p->autoLoadOnStart = autoLoad;
        rt->gameObject()->SetActive(true);
        Step();
        return p;
    }
    static RectTransform* Rect(Component* c) { return AsRect(c->transform()); }
};

}  // namespace

TEST_F(SavedPanel, PositionAndSizeComeBackFromTheStoredRecord) {
    auto* first = MakePanel("inventory_panel");
    Rect(first)->SetAnchoredPosition({-40.5f, 75});
    Rect(first)->SetSizeDelta({320, 180.25f});
    first->gameObject()->SendMessage("SaveData");
    // Compares the text itself, so the key order, the lack of spaces and the 75.0 form of whole
    // numbers are all part of the stored format.
    EXPECT_EQ(prefs.GetString("inventory_panel"),
              R"({"position":{"x":-40.5,"y":75.0},"size":{"x":320.0,"y":180.25}})");

    // Built at 10, 20 with size 300 by 200, so the values expected below can only come from the
    // record.
    auto* second = MakePanel("inventory_panel");
    EXPECT_EQ(Rect(second)->anchoredPosition(), (Vector2{-40.5f, 75}));
    EXPECT_EQ(Rect(second)->sizeDelta(), (Vector2{320, 180.25f}));

    auto* third = MakePanel("inventory_panel", false);
    EXPECT_EQ(Rect(third)->anchoredPosition(), (Vector2{10, 20}));  // not loaded by itself
    third->gameObject()->SendMessage("LoadData");
    EXPECT_EQ(Rect(third)->sizeDelta(), (Vector2{320, 180.25f}));
}

TEST_F(SavedPanel, AnEmptyKeyNeitherLoadsNorSaves) {
    // A well-formed record unlike the panel's own place: a load would move the panel, and a save
    // would change the text.
    prefs.SetString("", R"({"position":{"x":1,"y":2},"size":{"x":3,"y":4}})");
    auto* p = MakePanel("");
    EXPECT_EQ(Rect(p)->anchoredPosition(), (Vector2{10, 20}));
    p->SaveData();
    EXPECT_EQ(prefs.GetString(""), R"({"position":{"x":1,"y":2},"size":{"x":3,"y":4}})");
}

TEST_F(SavedPanel, ADamagedRecordIsReportedAndIgnored) {
    // In order: no JSON, an array, no size, a string for a number, a number beyond the range of
    // float, no size y, and a number where an object belongs. Several have a usable half, which
    // must not be applied on its own, so the loop checks both position and size.
    const char* damaged[] = {
        "not json",
        "[1, 2]",
        R"({"position":{"x":1,"y":2}})",
        R"({"position":{"x":"1","y":2},"size":{"x":3,"y":4}})",
        R"({"position":{"x":1e60,"y":2},"size":{"x":3,"y":4}})",
        R"({"position":{"x":1,"y":2},"size":{"x":3}})",
        R"({"position":5,"size":{"x":3,"y":4}})",
    };
    for (const char* text : damaged) {
        // Cleared so that each text has to produce its own report.
        log.Clear();
        prefs.SetString("panel", text);
        auto* p = MakePanel("panel");
        EXPECT_EQ(Rect(p)->anchoredPosition(), (Vector2{10, 20})) << text;
        EXPECT_EQ(Rect(p)->sizeDelta(), (Vector2{300, 200})) << text;
        EXPECT_TRUE(log.ContainsPart("[UiPanelSaveLoadPosition] Canvas/Panel: the saved position under 'panel' is damaged"))
            << text;
        EXPECT_EQ(prefs.GetString("panel"), text);  // the stored text is left alone
        DestroyImmediate(p->gameObject());
    }
}
