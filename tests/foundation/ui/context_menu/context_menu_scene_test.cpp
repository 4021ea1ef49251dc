/*
 * Drives a context menu with simulated mouse moves, clicks, keys and timed frames, and checks its
 * panels, rows and closing rules. Each test builds a content, shows it at a screen point and lets
 * a frame pass before looking at the result. Panels are read from OpenMenus, where the base menu
 * comes first and an opened sub menu follows its parent; the children of a panel are its rows in
 * order. Pointer targets are computed from the sizes that the first test verifies, so a change of
 * row height or margin also moves where the other tests click.
 */
#include <gtest/gtest.h>

#include "foundation/ui/context_menu/context_menu.h"
#include "tests/foundation/ui/ui_fixture.h"

using namespace libtest;
using namespace VRAX::UI;

namespace {

class Menus : public UITest {
protected:
    void SetUp() override {
        // The base fixture goes first because the menu is created under its canvas.
        UITest::SetUp();
        menu = ContextMenu::CreateDefault(canvas->transform());
        Step();
    }
    // The base menu opens with its top-left corner here.
    static constexpr Vector2 kAt{100, 500};
    // Centre of row `row` of a panel whose top-left corner is at `corner` (screen pixels).
    static Vector2 RowCentre(int row, Vector2 corner = kAt, float width = 254) {
        // Screen y grows upwards, so rows go down by subtraction: past the 2-pixel margin, 30 for
        // each row above, then half a row. Row 1 of the base menu is centred at x = 100 + 2 + 125
        // = 227 and y = 500 - 2 - 30 - 15 = 453.
        return {corner.x + 2 + (width - 4) / 2, corner.y - 2 - 30.0f * row - 15};
    }
    void Show(std::shared_ptr<ContextMenuContent> content, Vector2 at = kAt) {
        menu->ShowContextMenu(at, std::move(content));
        Step();
    }
    bool Shown() const { return menu->gameObject()->activeSelf(); }
    std::vector<std::string> PanelRows(int panel) const {
        std::vector<std::string> out;
        // at() throws for a panel that is not open, so a wrong index fails the test instead of
        // reading past the end.
        Transform* t = menu->OpenMenus().at(static_cast<size_t>(panel))->transform();
        for (int i = 0; i < t->childCount(); ++i) out.push_back(t->GetChild(i)->gameObject()->name());
        return out;
    }
    ContextMenuButton* Row(int panel, int row) const {
        return menu->OpenMenus().at(static_cast<size_t>(panel))->transform()->GetChild(row)->gameObject()->GetComponent<ContextMenuButton>();
    }
    // The rows do nothing when chosen; tests that care about a command or a sub menu add those
    // items themselves.
    static std::shared_ptr<ContextMenuContent> Rows(std::initializer_list<const char*> names, float width = 254) {
        auto c = ContextMenuContent::CreateContextMenuContent(width);
        for (const char* n : names) c->AddMenuItemEvent(n, [] {});
        return c;
    }

    ContextMenu* menu = nullptr;
};

}  // namespace

TEST_F(Menus, PanelsAreThirtyPerRowPlusFourAndRowsThirtyByWidthLessFour) {
    // Heights come to 94, 4, 34 and 214. A content without rows still opens a panel, made of the
    // two margins alone.
    struct Case {
        int rows;
        float width;
    } cases[] = {{3, 254}, {0, 254}, {1, 200}, {7, 120}};
    for (const Case& c : cases) {
        std::vector<const char*> names{"Copy", "Paste", "Cut", "Delete", "Rename", "Duplicate", "Select"};
        auto content = ContextMenuContent::CreateContextMenuContent(c.width);
        for (int i = 0; i < c.rows; ++i) content->AddMenuItemEvent(names[static_cast<size_t>(i)], [] {});
        Show(content);
        // Each Show replaces the menu of the previous case, so one panel is open and not a growing
        // number.
        ASSERT_EQ(menu->OpenMenus().size(), 1u);
        ContextMenuParent* base = menu->OpenMenus()[0];
        EXPECT_EQ(base->gameObject()->name(), "BaseMenu");
        EXPECT_FLOAT_EQ(base->rect()->rect().height, 30.0f * c.rows + 4) << c.rows;
        EXPECT_FLOAT_EQ(base->rect()->rect().width, c.width);
        for (int i = 0; i < c.rows; ++i) {
            Rect r = AsRect(Row(0, i)->transform())->rect();
            EXPECT_FLOAT_EQ(r.height, 30);
            EXPECT_FLOAT_EQ(r.width, c.width - 4);
        }
    }
    // The panel sits at the asked screen position, its rows inside the 2-unit margin.
    Show(Rows({"Copy", "Paste", "Cut"}));
    Rect screen = RectTransformUtility::ScreenRect(menu->OpenMenus()[0]->rect());
    // A rect starts at its lower edge, so the top is y + height. The second row's top lies 2 + 30
    // = 32 below the panel's top.
    EXPECT_FLOAT_EQ(screen.x, kAt.x);
    EXPECT_FLOAT_EQ(screen.y + screen.height, kAt.y);
    Rect second = RectTransformUtility::ScreenRect(AsRect(Row(0, 1)->transform()));
    EXPECT_FLOAT_EQ(second.x, kAt.x + 2);
    EXPECT_FLOAT_EQ(second.y + second.height, kAt.y - 32);
}

TEST_F(Menus, RowsShowTheirKindAndDisabledOnesAreFaintAndIgnoreClicks) {
    int copies = 0;
    auto sub = Rows({"Inside"});
    auto content = ContextMenuContent::CreateContextMenuContent(254);
    content->AddMenuItemTitle("Hierarchy", true);
    // The final false disables this row: its text fades to an alpha of 0.5 and its action must not
    // run, while the background keeps the normal button colour.
    content->AddMenuItemEvent("Copy", [&] { ++copies; }, false);
    content->AddMenuItemMenu("Paste", sub, true, false);
    Show(content);
    ContextMenuButton* title = Row(0, 0);
    ContextMenuButton* copy = Row(0, 1);
    ContextMenuButton* paste = Row(0, 2);
    EXPECT_EQ(PanelRows(0), (std::vector<std::string>{"Hierarchy", "Copy", "Paste"}));
    // Each kind of row has its own mark: bold text for the title, an arrow for a row with a sub
    // menu, and neither for a plain command.
    EXPECT_EQ(title->nameText->fontStyle(), FontStyle::Bold);
    EXPECT_EQ(copy->nameText->fontStyle(), FontStyle::Normal);
    EXPECT_TRUE(title->separator->activeSelf());
    EXPECT_FALSE(copy->separator->activeSelf());
    EXPECT_TRUE(paste->arrow->activeSelf());
    EXPECT_FALSE(copy->arrow->activeSelf());
    EXPECT_FLOAT_EQ(copy->nameText->color().a, 0.5f);
    EXPECT_FLOAT_EQ(paste->nameText->color().a, menu->buttonTextColor.a);
    EXPECT_EQ(paste->nameText->color().r, menu->buttonTextColor.r);
    EXPECT_EQ(copy->backgroundImage->color(), menu->buttonColor);

    MoveMouse(RowCentre(0));
    EXPECT_FALSE(title->hoverHighlight->activeSelf());  // titles do not light up
    MoveMouse(RowCentre(1));
    // A disabled row still lights up under the pointer, unlike a title.
    EXPECT_TRUE(copy->hoverHighlight->activeSelf());
    Click(RowCentre(1));
    EXPECT_EQ(copies, 0);
    EXPECT_TRUE(Shown());  // a click on a row is not a click outside
    Click(RowCentre(0));
    EXPECT_TRUE(Shown());
}

TEST_F(Menus, APressOutsideTheRowsOrEscapeHidesTheMenu) {
    // The margins belong to the panel but count as outside, since only rows hold the menu open.
    // Two rows make it 64 high, from 500 down to 436, so the second case presses at 437, inside
    // the bottom margin. The third case shows that the right button closes the menu too.
    struct Case {
        const char* name;
        Vector2 at;
        int button;
    } cases[] = {
        {"top margin", {kAt.x + 100, kAt.y - 1}, 0},
        {"bottom margin", {kAt.x + 100, kAt.y - 2 - 60 - 1}, 0},
        {"left margin", {kAt.x + 1, kAt.y - 20}, 1},
        {"elsewhere", {700, 50}, 0},
    };
    for (const Case& c : cases) {
        Show(Rows({"Copy", "Paste"}));
        // Going over a row first makes the menu note the pointer, so the press closes it only if
        // leaving the row was noted as well.
        MoveMouse(RowCentre(0));
        MoveMouse(c.at);
        MouseDown(c.at, c.button);
        // Checked between press and release: the press alone hides the menu.
        EXPECT_FALSE(Shown()) << c.name;
        // Released in the loop so that no button is still held when the next case begins.
        MouseUp(c.at, c.button);
    }
    // A middle press outside leaves it open.
    Show(Rows({"Copy"}));
    Click({700, 50}, 2);
    EXPECT_TRUE(Shown());
    // Escape hides it even with the pointer over a row.
    MoveMouse(RowCentre(0));
    EXPECT_TRUE(menu->mouseOnContextMenu);
    Key(KeyCode::Escape);
    EXPECT_FALSE(Shown());
    // The flag is cleared by hiding, although the pointer never moved off the row.
    EXPECT_FALSE(menu->mouseOnContextMenu);
}

TEST_F(Menus, RestingOnASubMenuRowOpensItAfterAQuarterSecond) {
    auto content = ContextMenuContent::CreateContextMenuContent(254);
    content->AddMenuItemEvent("Copy", [] {});
    content->AddMenuItemMenu("Paste", Rows({"As new", "Into"}), true, false);
    Show(content);
    MoveMouse(RowCentre(1), 0.05f);  // enters: this frame's time is not counted
    Step(4, 0.05f);                  // 0.2 s
    EXPECT_EQ(menu->OpenMenus().size(), 1u);
    Step(1, 0.05f);  // 0.25 s
    ASSERT_EQ(menu->OpenMenus().size(), 2u);
    EXPECT_EQ(PanelRows(1), (std::vector<std::string>{"As new", "Into"}));
    // Beside its row: x + the row's width, y - 30 x the row's index.
    EXPECT_EQ(menu->OpenMenus()[1]->rect()->anchoredPosition(), (Vector2{250, -30}));
    // One more second of resting on the row must not open a second copy.
    Step(20, 0.05f);
    EXPECT_EQ(menu->OpenMenus().size(), 2u);  // once

    // Leaving and coming back restarts the count.
    Show(content);
    // Three frames of 0.05 s are counted before leaving and three after coming back. Carried over,
    // that would be 0.30 s and the sub menu would be open; counted afresh it is 0.15 s, and two
    // more frames reach 0.25 s.
    MoveMouse(RowCentre(1), 0.05f);
    Step(3, 0.05f);
    MoveMouse(RowCentre(0), 0.05f);
    MoveMouse(RowCentre(1), 0.05f);
    Step(3, 0.05f);
    EXPECT_EQ(menu->OpenMenus().size(), 1u);
    Step(2, 0.05f);
    EXPECT_EQ(menu->OpenMenus().size(), 2u);
}

TEST_F(Menus, OpeningABranchClosesEveryOtherBranch) {
    // Contents are built from the innermost outwards, because a row takes its sub menu's content
    // when it is added.
    auto deeper = Rows({"Deep"});
    auto paste = ContextMenuContent::CreateContextMenuContent(254);
    paste->AddMenuItemMenu("More", deeper, true, false);
    auto insert = Rows({"Cube", "Light"});
    auto base = ContextMenuContent::CreateContextMenuContent(254);
    base->AddMenuItemMenu("Paste", paste, true, false);
    base->AddMenuItemMenu("Insert", insert, true, false);
    Show(base);

    // A click opens the sub menu at once, without the quarter-second wait.
    Click(RowCentre(0));
    ASSERT_EQ(menu->OpenMenus().size(), 2u);
    // The sub menu of row 0 has its corner 250 to the right at the same height, so its first row
    // is centred at (477, 483).
    Click(RowCentre(0, {kAt.x + 250, kAt.y}));  // "More" in the Paste menu
    ASSERT_EQ(menu->OpenMenus().size(), 3u);
    EXPECT_EQ(PanelRows(2), (std::vector<std::string>{"Deep"}));
    // Every sub menu points back to the panel it was opened from, here "More" in the Paste menu.
    EXPECT_EQ(menu->OpenMenus()[2]->ownerMenu.get(), menu->OpenMenus()[1]);

    Click(RowCentre(0));  // Paste again: a fresh copy, the old one and its branch go
    ASSERT_EQ(menu->OpenMenus().size(), 2u);
    EXPECT_EQ(PanelRows(1), (std::vector<std::string>{"More"}));

    Click(RowCentre(1));  // Insert: Paste's branch goes
    ASSERT_EQ(menu->OpenMenus().size(), 2u);
    EXPECT_EQ(PanelRows(1), (std::vector<std::string>{"Cube", "Light"}));
    EXPECT_EQ(menu->OpenMenus()[1]->rect()->anchoredPosition(), (Vector2{250, -30}));
    Step();
    // Closed panels must leave the container and not only the list of open menus. After a frame,
    // the base and the Insert menu are left.
    EXPECT_EQ(menu->generatedRuntimeContent->childCount(), 2);
}

TEST_F(Menus, ACommandHidesTheMenuBeforeItRunsSoItCanShowAnother) {
    // Starts as true, so the check below also fails if the command never ran.
    bool shownWhileRunning = true;
    auto next = Rows({"Confirm", "Cancel"});
    auto content = ContextMenuContent::CreateContextMenuContent(254);
    // The action opens another menu while it runs. If hiding came after the action, it would take
    // the new menu away with the old one.
    content->AddMenuItemEvent("Delete", [&] {
        shownWhileRunning = menu->gameObject()->activeSelf();
        menu->ShowContextMenu({300, 300}, next);
    });
    Show(content);
    Click(RowCentre(0));
    EXPECT_FALSE(shownWhileRunning);
    EXPECT_TRUE(Shown());
    ASSERT_EQ(menu->OpenMenus().size(), 1u);
    EXPECT_EQ(PanelRows(0), (std::vector<std::string>{"Confirm", "Cancel"}));
    // The new menu is not closed by the press of the click that asked for it.
    Step(3);
    EXPECT_TRUE(Shown());
    // Its rows take clicks at the new place; a press outside closes it.
    MoveMouse(RowCentre(0, {300, 300}));
    EXPECT_TRUE(menu->mouseOnContextMenu);
    // Being noted as over the new menu must not keep it open once the pointer has left: this press
    // lands far from any row.
    Click({20, 20});
    EXPECT_FALSE(Shown());
}

TEST_F(Menus, ContentsShareTheListTheyWereMadeOver) {
    auto items = std::make_shared<ContenxtMenuItemList>();
    auto content = ContextMenuContent::CreateContextMenuContent(items, 180);
    // One item is added through the outside list and one through the content. Both end up in the
    // same list, so it has two entries and the panel shows them in the order they were added.
    items->push_back(ContenxtMenuItem::CreateContextMenuItemTitle("Later", false));
    content->AddMenuItemEvent("Added", [] {});
    EXPECT_EQ(items->size(), 2u);
    Show(content);
    EXPECT_EQ(PanelRows(0), (std::vector<std::string>{"Later", "Added"}));
    // Without arguments the width is 254, the same default that the fixture's helpers assume.
    EXPECT_EQ(ContextMenuContent::CreateContextMenuContent()->width, 254);
    EXPECT_EQ(ContenxtMenuItem{}.itemAction, ContenxtMenuItem::Action::Menu);

    // Nothing to show is reported and changes nothing.
    menu->ShowContextMenu({0, 0}, nullptr);
    // A null content is reported in the log, and the panel that was open keeps its rows.
    EXPECT_TRUE(log.ContainsPart("[ContextMenu]"));
    EXPECT_EQ(PanelRows(0), (std::vector<std::string>{"Later", "Added"}));
}
