/*
 * Checks the arithmetic that turns anchors, offsets, pivots and canvas scale into rects, and the
 * way back from screen points to local ones. The tests place rects on a screen-space canvas, where
 * world coordinates equal screen pixels and y runs up, so the expected values can be worked out
 * from the screen size. Setters on a rect are read back straight away; only the canvas scaler is
 * given a frame before its results are checked.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/ui/ui_fixture.h"

using namespace uitest;

namespace {

// Compares the four edges, so that a failure tells which side is off.
void ExpectRect(const Rect& got, const Rect& want, const std::string& what) {
    EXPECT_NEAR(got.xMin(), want.xMin(), 0.01f) << what;
    EXPECT_NEAR(got.yMin(), want.yMin(), 0.01f) << what;
    EXPECT_NEAR(got.xMax(), want.xMax(), 0.01f) << what;
    EXPECT_NEAR(got.yMax(), want.yMax(), 0.01f) << what;
}

}  // namespace

using RectTransforms = UITest;

// Anchored and stretched children land where the scaler puts them, for two
// reference resolutions and both ends of the width/height match.
TEST_F(RectTransforms, ChildrenAtReferenceResolutionsAndMatchFactors) {
    UISystem::Get().SetScreenSize({1600, 900});
    struct Case {
        Vector2 reference;
        // 0 scales by the width alone, 1 by the height alone.
        float match;
        float scale;  // expected scale factor
    } cases[] = {
        {{800, 600}, 0, 2.0f},           // width 1600 / 800
        {{800, 600}, 1, 1.5f},           // height 900 / 600
        {{1280, 1024}, 0, 1.25f},        // 1600 / 1280
        {{1280, 1024}, 1, 0.87890625f},  // 900 / 1024
    };
    for (const Case& c : cases) {
        Canvas* canvas = MakeCanvas("Canvas");
        auto* scaler = canvas->gameObject()->AddComponent<CanvasScaler>();
        scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
        scaler->SetReferenceResolution(c.reference);
        scaler->SetMatchWidthOrHeight(c.match);
        Transform* root = canvas->transform();
        // With the pivot in the anchored corner, the position is the gap to that corner and the
        // size extends left and down from it. At scale 2 the right edge is at 1600 - 20 = 1580 and
        // the left at 1600 - 220 = 1380.
        RectTransform* topRight = MakeRect(root, "TopRight", {1, 1}, {1, 1}, {-10, -20}, {100, 50}, {1, 1});
        RectTransform* stretched = MakeRect(root, "Stretched", {0, 0}, {1, 1}, {0, 0}, {0, 0});
        // The minimum offset is measured from the lower left anchor and the maximum from the upper
        // right, so a positive minimum and a negative maximum both move the edges inwards.
        stretched->SetOffsetMin({10, 20});
        stretched->SetOffsetMax({-30, -40});
        RectTransform* centre = MakeRect(root, "Centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
        // Anchored across the whole width, so -20 is taken off the canvas width, 10 on each side.
        // The height is a plain 60, standing on the pivot 5 units up: 5 to 65.
        RectTransform* bottomBar = MakeRect(root, "BottomBar", {0, 0}, {1, 0}, {0, 5}, {-20, 60}, {0.5f, 0});
        Step();
        std::string what = "reference " + std::to_string(c.reference.x) + " match " + std::to_string(c.match);
        float s = c.scale;
        EXPECT_NEAR(canvas->scaleFactor(), s, 1e-5f) << what;
        // The canvas measures itself in scaled units: 1600 pixels at scale 2 are 800 units.
        EXPECT_NEAR(canvas->GetComponent<RectTransform>()->rect().width, 1600 / s, 0.01f) << what;
        ExpectRect(ScreenRectOf(topRight), Rect::MinMaxRect(1600 - 110 * s, 900 - 70 * s, 1600 - 10 * s, 900 - 20 * s),
                   what + " top right");
        ExpectRect(ScreenRectOf(stretched), Rect::MinMaxRect(10 * s, 20 * s, 1600 - 30 * s, 900 - 40 * s),
                   what + " stretched");
        ExpectRect(ScreenRectOf(centre), Rect::MinMaxRect(800 - 100 * s, 450 - 50 * s, 800 + 100 * s, 450 + 50 * s),
                   what + " centre");
        ExpectRect(ScreenRectOf(bottomBar), Rect::MinMaxRect(10 * s, 5 * s, 1600 - 10 * s, 65 * s), what + " bottom bar");
        // Each case gets its own canvas, so no scale or child carries over to the next.
        DestroyImmediate(canvas->gameObject());
    }
}

TEST_F(RectTransforms, MatchHalfwayBlendsInLogSpaceAndExpandShrinkPickTheSmallerOrLarger) {
    CanvasScaler scaler;  // never attached: only its arithmetic
    scaler.SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler.SetReferenceResolution({800, 600});
    // Width gives 1600 / 800 = 2 and height 300 / 600 = 0.5. Their base-2 logarithms are 1 and -1,
    // the middle is 0, and 2 to the power 0 is 1; a plain average would give 1.25.
    scaler.SetMatchWidthOrHeight(0.5f);
    // Screen twice as wide and half as high: the two cancel out.
    EXPECT_NEAR(scaler.ComputeScaleFactor({1600, 300}, 96), 1.0f, 1e-5f);
    // Of the two ratios, 2 and 0.5, Expand takes the smaller and Shrink the larger; the match
    // value no longer counts.
    scaler.SetScreenMatchMode(CanvasScaler::ScreenMatchMode::Expand);
    EXPECT_NEAR(scaler.ComputeScaleFactor({1600, 300}, 96), 0.5f, 1e-5f);
    scaler.SetScreenMatchMode(CanvasScaler::ScreenMatchMode::Shrink);
    EXPECT_NEAR(scaler.ComputeScaleFactor({1600, 300}, 96), 2.0f, 1e-5f);
    // In this mode the factor is returned as set, whatever the screen size.
    scaler.SetUiScaleMode(CanvasScaler::ScaleMode::ConstantPixelSize);
    scaler.SetScaleFactor(1.5f);
    EXPECT_NEAR(scaler.ComputeScaleFactor({1600, 300}, 96), 1.5f, 1e-5f);
}

TEST_F(RectTransforms, OffsetsSizesAndParentEdges) {
    Canvas* canvas = MakeCanvas();
    RectTransform* panel = MakeRect(canvas->transform(), "Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200});
    RectTransform* child = MakeRect(panel, "Child", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    child->SetOffsetMin({10, 10});
    child->SetOffsetMax({-10, -30});
    // The rect is given around the child's own central pivot, hence -80 and not the -90 of its
    // lower edge in the panel. In the panel it spans y from -90 to 70, whose middle is the
    // anchored y of -10.
    EXPECT_EQ(child->rect(), Rect(-190, -80, 380, 160));
    // The difference from the anchored area, here the whole panel: 380 - 400 and 160 - 200.
    EXPECT_EQ(child->sizeDelta(), Vector2(-20, -40));
    EXPECT_EQ(child->anchoredPosition(), Vector2(0, -10));

    // The parent's size flows into stretched children at once.
    panel->SetSizeDelta({500, 300});
    // 500 - 20 and 300 - 40: the offsets hold and the size follows, with no frame in between.
    EXPECT_EQ(child->rect().size(), Vector2(480, 260));

    RectTransform* edge = MakeRect(panel, "Edge", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10});
    edge->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Right, 5, 40);
    Vector3 c[4];
    edge->GetLocalCorners(c);
    // Corner 0 is the lower left and corner 2 the upper right; both go through world space into
    // the panel's.
    Vector3 w0 = panel->InverseTransformPoint(edge->TransformPoint(c[0]));
    Vector3 w2 = panel->InverseTransformPoint(edge->TransformPoint(c[2]));
    EXPECT_NEAR(w2.x, 245, 1e-4f);  // the panel's right edge (250) less the inset
    EXPECT_NEAR(w0.x, 205, 1e-4f);
    edge->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 70);
    EXPECT_NEAR(edge->rect().height, 70, 1e-4f);

    // A new pivot keeps the anchored position: the rect moves around it.
    RectTransform* p = MakeRect(panel, "Pivoted", {0, 0}, {0, 0}, {50, 50}, {20, 20}, {0, 0});
    p->SetPivot({1, 1});
    EXPECT_EQ(p->anchoredPosition(), Vector2(50, 50));
    // Before, the rect lay up and to the right of its pivot; now it lies down and to the left. In
    // the panel it goes from 50..70 to 30..50 on both axes.
    EXPECT_EQ(p->rect(), Rect(-20, -20, 20, 20));
}

TEST_F(RectTransforms, MovesThroughTheTransformInterfaceReachTheAnchoredPosition) {
    Canvas* canvas = MakeCanvas();
    RectTransform* rt = MakeRect(canvas->transform(), "Knob", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {50, 50});
    Step();
    // Screen coordinates are world coordinates of a screen-space canvas.
    rt->SetPosition({600, 500, 0});
    // Anchored at the centre of the 800 x 600 screen, (400, 300), so the position is the distance
    // from there.
    EXPECT_EQ(rt->anchoredPosition(), Vector2(200, 200));
    rt->SetLocalPosition({-30, 10, 0});
    EXPECT_EQ(rt->anchoredPosition(), Vector2(-30, 10));
    // Reparenting keeps the world place when asked, the anchored values otherwise.
    RectTransform* other = MakeRect(canvas->transform(), "Other", {0, 0}, {0, 0}, {100, 100}, {100, 100}, {0, 0});
    Vector3 before = rt->position();
    rt->SetParent(other, true);
    EXPECT_EQ(rt->position(), before);
    // The knob is at (370, 310) in the world and the new parent's lower left corner at (100, 100),
    // which leaves (270, 210). Its anchor is the parent's middle, (50, 50), so (220, 160) remains.
    EXPECT_EQ(rt->anchoredPosition(), Vector2(270, 210) - Vector2(50, 50));
    rt->SetParent(canvas->transform(), false);
    EXPECT_EQ(rt->anchoredPosition(), Vector2(220, 160));
    // The same anchored x, now counted from the canvas centre: 400 + 220.
    EXPECT_NEAR(rt->position().x, 620, 1e-3f);
}

TEST_F(RectTransforms, ScreenPointsOnPlainScaledAndRotatedRects) {
    Canvas* canvas = MakeCanvas();
    RectTransform* box = MakeRect(canvas->transform(), "Box", {0, 0}, {0, 0}, {100, 100}, {100, 50}, {0, 0});
    EXPECT_EQ(box->position(), Vector3(100, 100, 0));  // the canvas covers the screen from the start
    struct Case {
        Vector2 point;
        bool inside;
        // The local point is filled in for points outside the box too; the call's true result does
        // not mean inside. The case at (200, 150) shows that the far corner still counts as
        // inside.
        Vector2 local;
    } plain[] = {{{100, 100}, true, {0, 0}}, {{150, 125}, true, {50, 25}}, {{200, 150}, true, {100, 50}},
                 {{99, 120}, false, {-1, 20}}, {{150, 151}, false, {50, 51}}};
    for (const Case& c : plain) {
        Vector2 local;
        ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(box, c.point, nullptr, local));
        EXPECT_EQ(local, c.local) << c.point.x << "," << c.point.y;
        EXPECT_EQ(RectTransformUtility::RectangleContainsScreenPoint(box, c.point), c.inside) << c.point.x;
    }
    // Turned a quarter about z and scaled twice: (0, 0) stays, local x runs up the screen.
    box->SetLocalRotation(Quaternion::Euler(0, 0, 90));
    box->SetLocalScale({2, 2, 1});
    Vector2 local;
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(box, {80, 140}, nullptr, local));
    // The point is (-20, 40) from the pivot. Turning back makes it (40, 20), and halving for the
    // scale gives (20, 10).
    EXPECT_NEAR(local.x, 20, 1e-3f);
    EXPECT_NEAR(local.y, 10, 1e-3f);
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(box, {60, 250}));   // local (75, 20)
    // (50, 50) from the pivot is local (25, -25), below the box's lower edge.
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(box, {150, 150})); // right of the turned box
    Vector3 corners[4];
    box->GetWorldCorners(corners);
    // Local (100, 50) turned and doubled, from (100, 100).
    EXPECT_NEAR(corners[2].x, 0, 1e-3f);
    // (100, 50) doubles to (200, 100), turns to (-100, 200) and, added to the pivot at (100, 100),
    // ends at (0, 300).
    EXPECT_NEAR(corners[2].y, 300, 1e-3f);
}
