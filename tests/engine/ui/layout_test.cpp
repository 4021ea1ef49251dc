/*
 * Builds small trees of rects under a canvas, lets layout groups and size fitters place them, and
 * compares the result with positions worked out by hand. A change to a component takes effect in
 * the next Step(), which the tests call before they measure; a forced rebuild does the same work
 * without a frame. Places are read from the parent's top-left corner with y running down, so that
 * the expected numbers add up in the order the rows stack. The later tests count rebuilds and
 * placements, to show that a change costs no more layout than it needs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "tests/engine/ui/ui_fixture.h"

using namespace uitest;

namespace {

// A row child: a layout element with preferred and flexible heights.
RectTransform* Row(Transform* parent, const std::string& name, float preferredHeight, float flexibleHeight = -1) {
    // The default flexible height of -1 gives the row no share of spare height, so it stays at its
    // preferred height unless the group force-expands it.
    GameObject* go = GameObject::Create(name, parent);
    auto* rt = go->AddComponent<RectTransform>();
    auto* le = go->AddComponent<LayoutElement>();
    le->SetPreferredHeight(preferredHeight);
    le->SetFlexibleHeight(flexibleHeight);
    return rt;
}

// Top-left corner and size of a child, in its parent's rect space from the parent's top-left.
struct Placed {
    float left, top, width, height;
};
// Takes the child's top-left corner (index 1) through world space into the parent's space, then
// measures from the parent's left and top edges. In a 300 x 400 parent with a central pivot the
// rect runs from (-150, -200) to (150, 200), so a corner at (-140, 195) gives left 10, top 5.
// Width and height come from the child's own rect and leave out its scale. The parent must be a
// RectTransform, as it is used without a check.
Placed PlaceOf(RectTransform* child) {
    auto* parent = AsRect(child->parent());
    Rect pr = parent->rect();
    Vector3 c[4];
    child->GetLocalCorners(c);
    Vector3 tl = parent->InverseTransformPoint(child->TransformPoint(c[1]));
    return {tl.x - pr.xMin(), pr.yMax() - tl.y, child->rect().width, child->rect().height};
}

// The row's name goes with each failure, as many calls come from loops.
void ExpectPlaced(RectTransform* rt, Placed want) {
    Placed got = PlaceOf(rt);
    EXPECT_NEAR(got.left, want.left, 0.01f) << rt->name();
    EXPECT_NEAR(got.top, want.top, 0.01f) << rt->name();
    EXPECT_NEAR(got.width, want.width, 0.01f) << rt->name();
    EXPECT_NEAR(got.height, want.height, 0.01f) << rt->name();
}

}  // namespace

using Layout = UITest;

TEST_F(Layout, VerticalLayoutOfFiveRows) {
    Canvas* canvas = MakeCanvas();
    RectTransform* list = MakeRect(canvas->transform(), "List", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 400});
    auto* v = list->gameObject()->AddComponent<VerticalLayoutGroup>();
    v->SetPadding({10, 20, 5, 15});
    // In the order left, right, top, bottom: the rows get 300 - 10 - 20 = 270 of width and start 5
    // below the top.
    v->SetSpacing(4);
    // With force expand on, the rows would share the spare height and not keep the heights listed
    // below.
    v->SetChildForceExpandHeight(false);
    float heights[] = {30, 40, 20, 50, 30};
    std::vector<RectTransform*> rows;
    for (int i = 0; i < 5; ++i) rows.push_back(Row(list, "Row" + std::to_string(i), heights[i]));
    Step();
    // Widths fill the padded width (force expand); rows stack from the top with spacing.
    float top = 5;
    // The tops come out as 5, 39, 83, 107 and 161.
    for (int i = 0; i < 5; ++i) {
        ExpectPlaced(rows[i], {10, top, 270, heights[i]});
        top += heights[i] + 4;
    }
    // Top padding, the five heights, four gaps of 4 and bottom padding: 206.
    EXPECT_NEAR(v->preferredHeight(), 5 + 170 + 16 + 15, 0.01f);

    // Alignment moves the stack; a flexible row takes the free height.
    v->SetChildAlignment(TextAnchor::LowerCenter);
    Step();
    // 400 - 206 = 194. It is worked out before a row turns flexible and used for both checks that
    // follow.
    float free = 400 - v->preferredHeight();
    ExpectPlaced(rows[0], {10, 5 + free, 270, 30});
    rows[2]->GetComponent<LayoutElement>()->SetFlexibleHeight(1);
    Step();
    // The one flexible row takes all 194 and grows from 20 to 214. Nothing is left for the
    // alignment to move, so the stack starts at the top padding again and the last row still ends
    // 15 above the bottom.
    ExpectPlaced(rows[2], {10, 5 + 30 + 4 + 40 + 4, 270, 20 + free});
    ExpectPlaced(rows[4], {10, 400 - 15 - 30, 270, 30});
}

TEST_F(Layout, HorizontalLayoutWithControlledAndUncontrolledChildren) {
    Canvas* canvas = MakeCanvas();
    RectTransform* bar = MakeRect(canvas->transform(), "Bar", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {500, 60});
    auto* h = bar->gameObject()->AddComponent<HorizontalLayoutGroup>();
    h->SetSpacing(10);
    // Heights stay the children's own (20, 40, 60), so MiddleLeft centres each in the 60 high bar,
    // with tops at 20, 10 and 0. Widths remain under the group's control and replace the 10 the
    // kids are made with.
    h->SetChildControlHeight(false);
    h->SetChildForceExpandWidth(false);
    h->SetChildForceExpandHeight(false);
    h->SetChildAlignment(TextAnchor::MiddleLeft);
    struct Case {
        float minWidth, preferredWidth, flexibleWidth;
        // A flexible width of -1 counts as no share, so the first kid stays at its preferred 100
        // while the others divide the spare width.
        float height;
    } cases[] = {{50, 100, -1, 20}, {0, 80, 1, 40}, {0, 60, 2, 60}};
    std::vector<RectTransform*> kids;
    for (int i = 0; i < 3; ++i) {
        RectTransform* k = MakeRect(bar, "Kid" + std::to_string(i), {0, 0}, {0, 0}, {0, 0}, {10, cases[i].height});
        auto* le = k->gameObject()->AddComponent<LayoutElement>();
        le->SetMinWidth(cases[i].minWidth);
        le->SetPreferredWidth(cases[i].preferredWidth);
        le->SetFlexibleWidth(cases[i].flexibleWidth);
        kids.push_back(k);
    }
    Step();
    // Preferred 100 + 80 + 60 + 20 spacing = 260; 240 spare shared 1 : 2.
    ExpectPlaced(kids[0], {0, 20, 100, 20});
    // 80 + 240 / 3 = 160 here and 60 + 2 * 240 / 3 = 220 for the next, which starts at 110 + 160 +
    // 10 = 280 and ends at the bar's edge, 500.
    ExpectPlaced(kids[1], {110, 10, 160, 40});
    ExpectPlaced(kids[2], {280, 0, 220, 60});

    // Below the preferred total the sizes go from minimum towards preferred.
    bar->SetSizeDelta({150, 60});
    Step();
    // min total 50 + 20 = 70, preferred 260: (150 - 70) / 190 of the way.
    float t = 80.0f / 190.0f;
    // About 0.42 of the way: the widths are 71.05, 33.68 and 25.26, which with two whole gaps of
    // 10 fill the 150. Spacing does not shrink, and flexible widths play no part while the
    // preferred sizes do not fit.
    ExpectPlaced(kids[0], {0, 20, 50 + 50 * t, 20});
    ExpectPlaced(kids[1], {50 + 50 * t + 10, 10, 80 * t, 40});
}

TEST_F(Layout, GridFillsRowsFromTheStartCorner) {
    Canvas* canvas = MakeCanvas();
    RectTransform* grid = MakeRect(canvas->transform(), "Grid", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {230, 200});
    auto* g = grid->gameObject()->AddComponent<GridLayoutGroup>();
    g->SetCellSize({50, 40});
    g->SetSpacing({10, 5});
    g->SetPadding({5, 5, 5, 5});
    std::vector<RectTransform*> cells;
    // Made 1 x 1, so a cell that measures 50 x 40 must have got its size from the grid.
    for (int i = 0; i < 7; ++i) cells.push_back(MakeRect(grid, "Cell" + std::to_string(i), {0, 0}, {0, 0}, {0, 0}, {1, 1}));
    Step();
    // (230 - 10 + 10) / 60 = 3 columns.
    struct Case {
        // Each column is 50 + 10 = 60 further right and each row 40 + 5 = 45 further down, from
        // the padding of 5. Cell 6 is the first of the third row: top 5 + 2 * 45 = 95.
        int index;
        float left, top;
    } upperLeft[] = {{0, 5, 5}, {2, 125, 5}, {3, 5, 50}, {6, 5, 95}};
    for (const Case& c : upperLeft) ExpectPlaced(cells[c.index], {c.left, c.top, 50, 40});

    g->SetStartCorner(GridLayoutGroup::Corner::UpperRight);
    // A fixed count overrules the three columns that would fit the width.
    g->SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
    g->SetConstraintCount(2);
    Step();
    // Two columns fill right to left; the block (110 wide) keeps to the left.
    ExpectPlaced(cells[0], {65, 5, 50, 40});
    ExpectPlaced(cells[1], {5, 5, 50, 40});
    // Seven cells in two columns make four rows. Cell 6 is alone in the last, in the right column
    // where rows now start: top 5 + 3 * 45 = 140.
    ExpectPlaced(cells[6], {65, 140, 50, 40});
    // Padding of 10 and four rows of 45, less the spacing that the last row does not have: 185.
    EXPECT_NEAR(g->preferredHeight(), 10 + 4 * 45 - 5, 0.01f);
}

TEST_F(Layout, ContentSizeFitterFollowsTextAndChildren) {
    Canvas* canvas = MakeCanvas();
    RectTransform* label = MakeRect(canvas->transform(), "Label", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10});
    auto* text = label->gameObject()->AddComponent<Text>();
    text->SetFontSize(20);
    text->SetText("Hello");
    auto* fit = label->gameObject()->AddComponent<ContentSizeFitter>();
    fit->SetHorizontalFit(ContentSizeFitter::FitMode::PreferredSize);
    fit->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    Step();
    // Five cells of 10 x 24.
    EXPECT_NEAR(label->rect().width, 50, 0.01f);
    EXPECT_NEAR(label->rect().height, 24, 0.01f);
    text->SetText("Hello, world");
    Step();
    // Twelve characters of 10 each, on the same single line.
    EXPECT_NEAR(label->rect().width, 120, 0.01f);

    // A column that grows with its rows.
    RectTransform* column = MakeRect(canvas->transform(), "Column", {0, 1}, {0, 1}, {0, 0}, {100, 0}, {0, 1});
    column->gameObject()->AddComponent<VerticalLayoutGroup>()->SetSpacing(2);
    auto* cf = column->gameObject()->AddComponent<ContentSizeFitter>();
    // Only the height is fitted; the width stays at the 100 given above.
    cf->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    Row(column, "A", 30);
    Row(column, "B", 30);
    Step();
    // 30 + 2 + 30; the third row below adds another 2 + 30.
    EXPECT_NEAR(column->rect().height, 62, 0.01f);
    RectTransform* c = Row(column, "C", 30);
    Step();
    EXPECT_NEAR(column->rect().height, 94, 0.01f);
    // Switching a row off, or keeping it out of layout, shrinks the column.
    c->gameObject()->SetActive(false);
    Step();
    EXPECT_NEAR(column->rect().height, 62, 0.01f);
    c->gameObject()->SetActive(true);
    // The row is active again but no longer counted, and its gap goes with it: 62, not 64.
    c->GetComponent<LayoutElement>()->SetIgnoreLayout(true);
    Step();
    EXPECT_NEAR(column->rect().height, 62, 0.01f);
}

TEST_F(Layout, UnchangedFramesDoNotLayOutAgain) {
    Canvas* canvas = MakeCanvas();
    RectTransform* list = MakeRect(canvas->transform(), "List", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 300});
    list->gameObject()->AddComponent<VerticalLayoutGroup>();
    for (int i = 0; i < 3; ++i) Row(list, "Row" + std::to_string(i), 20);
    // The first frame does the initial layout, so the counts are taken only after it.
    Step();
    UISystem& ui = UISystem::Get();
    unsigned long long layouts = ui.layoutRebuildCount(), canvases = ui.canvasRebuildCount();
    Step(5);
    EXPECT_EQ(ui.layoutRebuildCount(), layouts);
    EXPECT_EQ(ui.canvasRebuildCount(), canvases);

    // A child moved to the front through the hierarchy lays the list out again.
    RectTransform* last = AsRect(list->GetChild(2));
    last->SetAsFirstSibling();
    Step();
    // Exactly one: a reorder must be noticed, but must not set off repeated layouts.
    EXPECT_EQ(ui.layoutRebuildCount(), layouts + 1);
    EXPECT_NEAR(PlaceOf(last).top, 0, 0.01f);
    // Moving an object through its transform redraws without a layout.
    list->SetLocalPosition({5, 5, 0});
    Step();
    EXPECT_EQ(ui.layoutRebuildCount(), layouts + 1);
    // One redraw for the reorder and one for the move, both counted from before the two changes.
    EXPECT_EQ(ui.canvasRebuildCount(), canvases + 2);
}

TEST_F(Layout, ForcedRebuildLaysOutAtOnce) {
    Canvas* canvas = MakeCanvas();
    RectTransform* list = MakeRect(canvas->transform(), "List", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 300});
    // Without force expand the rows keep their 25, so B starts right below A and not further down
    // the 300 high list.
    list->gameObject()->AddComponent<VerticalLayoutGroup>()->SetChildForceExpandHeight(false);
    Row(list, "A", 25);
    RectTransform* b = Row(list, "B", 25);
    // No Step() comes before the checks, so the places can only come from this call.
    LayoutRebuilder::ForceRebuildLayoutImmediate(list);
    EXPECT_NEAR(PlaceOf(b).top, 25, 0.01f);
    EXPECT_NEAR(LayoutUtility::GetPreferredHeight(list), 50, 0.01f);
}

namespace {

// A column that counts the times it places its rows.
class CountedColumn : public VerticalLayoutGroup {
    YUVO_COMPONENT(CountedColumn, VerticalLayoutGroup)
public:
    // Both passes raise it, so one whole layout adds two. The test only asks whether it is above
    // zero.
    int placed = 0;
    void SetLayoutHorizontal() override {
        ++placed;
        VerticalLayoutGroup::SetLayoutHorizontal();
    }
    void SetLayoutVertical() override {
        ++placed;
        VerticalLayoutGroup::SetLayoutVertical();
    }
};

// Every rect below `top`, placed.
std::vector<Placed> PlacesBelow(RectTransform* top) {
    // Depth first, each rect ahead of those inside it, so two lists taken from the same tree match
    // index by index. An inactive child is left out with everything below it, and so is a child
    // that is not a RectTransform.
    std::vector<Placed> out;
    for (int i = 0; i < top->childCount(); ++i) {
        RectTransform* c = AsRect(top->GetChild(i));
        if (!c || !c->gameObject()->activeInHierarchy()) continue;
        out.push_back(PlaceOf(c));
        for (const Placed& p : PlacesBelow(c)) out.push_back(p);
    }
    return out;
}

}  // namespace

YUVO_REGISTER(CountedColumn) {}

// Three columns of rows (a label and an icon each) in a row of columns: a
// change in one column lays out that column and what it moves, and leaves
// every rect where a whole layout would put it.
TEST_F(Layout, AChangeInsideOneSubtreeLaysOutOnlyWhatItMoves) {
    Canvas* canvas = MakeCanvas();
    RectTransform* root = MakeRect(canvas->transform(), "Columns", {0, 1}, {0, 1}, {0, 0}, {900, 600}, {0, 1});
    auto* h = root->gameObject()->AddComponent<HorizontalLayoutGroup>();
    h->SetSpacing(5);
    h->SetChildForceExpandWidth(false);
    h->SetChildForceExpandHeight(false);
    std::vector<CountedColumn*> columns;
    std::vector<Text*> labels;
    // `labels` and `rows` are flat, indexed by 4 * column + row: rows[5] is the second row of
    // column 1, and rows[10] the third row of column 2.
    std::vector<RectTransform*> rows;
    for (int c = 0; c < 3; ++c) {
        RectTransform* col = MakeRect(root, "Column" + std::to_string(c), {0, 1}, {0, 1}, {0, 0}, {100, 100});
        auto* v = col->gameObject()->AddComponent<CountedColumn>();
        v->SetSpacing(2);
        v->SetChildForceExpandWidth(false);
        v->SetChildForceExpandHeight(false);
        columns.push_back(v);
        for (int r = 0; r < 4; ++r) {
            RectTransform* row = Row(col, "Row" + std::to_string(r), 20);
            rows.push_back(row);
            // The row's LayoutElement gives only a height; its width comes from this group, as
            // label plus icon. That is how a longer text reaches the column.
            row->gameObject()->AddComponent<HorizontalLayoutGroup>()->SetChildForceExpandWidth(false);
            RectTransform* label = MakeRect(row, "Label", {0, 1}, {0, 1}, {0, 0}, {10, 10});
            auto* text = label->gameObject()->AddComponent<Text>();
            text->SetFontSize(20);
            text->SetText("Item");
            labels.push_back(text);
            RectTransform* icon = MakeRect(row, "Icon", {0, 1}, {0, 1}, {0, 0}, {10, 10});
            icon->gameObject()->AddComponent<LayoutElement>()->SetPreferredWidth(16);
        }
    }
    // Everything is laid out once here, so that the cases measure only their own change.
    Step();
    // The cases run in order on one tree and their changes add up: the row switched off stays off,
    // and the closing checks rely on the last texts and spacing.
    struct Case {
        const char* what;
        std::function<void()> change;
        std::vector<int> placedColumns;  // the columns laid out again
    } cases[] = {
        {"a label grows: its column widens, the others only move",
         [&] { labels[1]->SetText("A much longer item"); }, {0}},
        {"the label shrinks back", [&] { labels[1]->SetText("Item"); }, {0}},
        {"a row grows taller", [&] { rows[5]->GetComponent<LayoutElement>()->SetPreferredHeight(35); }, {1}},
        {"a row is switched off", [&] { rows[10]->gameObject()->SetActive(false); }, {2}},
        {"labels in two columns change", [&] {
             labels[0]->SetText("Longer");
             labels[9]->SetText("Longer too");
         }, {0, 2}},
        {"the row of columns changes its spacing", [&] { h->SetSpacing(9); }, {0, 1, 2}},
    };
    for (const auto& c : cases) {
        // Reset before every change, because the forced rebuild at the end of the previous case
        // can place columns too.
        for (CountedColumn* col : columns) col->placed = 0;
        c.change();
        Step();
        for (int i = 0; i < 3; ++i) {
            bool again = std::find(c.placedColumns.begin(), c.placedColumns.end(), i) != c.placedColumns.end();
            // Checked both ways: a listed column must be placed, and an unlisted one must not be
            // placed even once, though it may have been moved. When column 0 widens, columns 1 and
            // 2 shift but keep a count of zero.
            EXPECT_EQ(columns[i]->placed > 0, again) << c.what << ": column " << i;
        }
        std::vector<Placed> after = PlacesBelow(root);
        // The reference: with nothing changed in between, a whole layout must put every rect where
        // the partial one left it. It has to come after the counts are checked.
        LayoutRebuilder::ForceRebuildLayoutImmediate(root);
        std::vector<Placed> whole = PlacesBelow(root);
        // Stops the test on a mismatch, as the loop uses one index for both lists.
        ASSERT_EQ(after.size(), whole.size()) << c.what;
        for (size_t i = 0; i < after.size(); ++i) {
            EXPECT_NEAR(after[i].left, whole[i].left, 0.01f) << c.what << ": rect " << i;
            EXPECT_NEAR(after[i].top, whole[i].top, 0.01f) << c.what << ": rect " << i;
            EXPECT_NEAR(after[i].width, whole[i].width, 0.01f) << c.what << ": rect " << i;
            EXPECT_NEAR(after[i].height, whole[i].height, 0.01f) << c.what << ": rect " << i;
        }
    }
    // The columns stand side by side at their preferred widths: the first
    // one's widest label ("Longer") and icon.
    Placed first = PlaceOf(columns[0]->rectTransform()), second = PlaceOf(columns[1]->rectTransform());
    // Six characters of 10 and the icon's 16 make 76. The second column then starts at 76 + 9 =
    // 85, with the spacing set by the last case.
    EXPECT_NEAR(first.width, 76, 0.01f);
    EXPECT_NEAR(second.left, first.left + first.width + 9, 0.01f);
}
