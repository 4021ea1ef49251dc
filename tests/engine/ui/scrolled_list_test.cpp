// A list scrolled frame by frame draws exactly what its canvas draws when
// rebuilt from nothing at the same position: the same quads, clips, depths and
// hit targets, with rows entering and leaving the masked view.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/engine/ui/ui_fixture.h"

namespace uitest {
namespace {

std::string Hex(float f) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%a", static_cast<double>(f));
    return buf;
}

std::string RectText(const Rect& r) { return Hex(r.x) + "," + Hex(r.y) + "," + Hex(r.width) + "," + Hex(r.height); }

// One line per quad, batch, hit target and row graphic, floats exact.
std::vector<std::string> Snapshot(const Canvas* canvas, const std::vector<Graphic*>& graphics) {
    std::vector<std::string> out;
    const UIDrawList& list = canvas->drawList();
    for (const UIDrawCommand& c : list.commands) {
        std::string s = "quad " + std::to_string(c.depth) + " " + std::to_string(c.sortingOrder) + " " +
                        std::to_string(reinterpret_cast<std::uintptr_t>(c.graphic)) + " " +
                        std::to_string(static_cast<int>(c.texture.kind)) + " " + std::to_string(c.texture.page) +
                        (c.clipped ? " clip " + RectText(c.clipRect) : " open");
        for (const UIVertex& v : c.v)
            s += " | " + Hex(v.position.x) + "," + Hex(v.position.y) + "," + Hex(v.position.z) + " " + Hex(v.uv.x) +
                 "," + Hex(v.uv.y) + " " + Hex(v.color.r) + "," + Hex(v.color.g) + "," + Hex(v.color.b) + "," +
                 Hex(v.color.a);
        out.push_back(s);
    }
    for (const UIDrawBatch& b : list.batches)
        out.push_back("batch " + std::to_string(b.first) + " " + std::to_string(b.count) +
                      (b.clipped ? " clip " + RectText(b.clipRect) : " open"));
    for (const CanvasRaycastTarget& t : canvas->raycastTargets()) {
        std::string s = "target " + std::to_string(reinterpret_cast<std::uintptr_t>(t.graphic)) + " " +
                        std::to_string(t.depth) + (t.clipped ? " clip " + RectText(t.clipRect) : " open");
        for (const Vector3& p : t.corners) s += " " + Hex(p.x) + "," + Hex(p.y);
        out.push_back(s);
    }
    for (const Graphic* g : graphics)
        out.push_back("graphic " + std::to_string(g->depth()) + (g->isCulled() ? " culled" : " shown"));
    return out;
}

// The first line where two snapshots part, or "" when they agree.
std::string FirstDifference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i]) return "line " + std::to_string(i) + ":\n  " + a[i] + "\n  " + b[i];
    if (a.size() != b.size()) return "lengths " + std::to_string(a.size()) + " and " + std::to_string(b.size());
    return "";
}

class ScrolledList : public UITest {};

TEST_F(ScrolledList, DrawsWhatAFullRebuildDrawsAsRowsEnterAndLeave) {
    Canvas* canvas = MakeCanvas();
    ScrollRect* view = UIFactory::CreateScrollView(canvas->transform(), "List", {220, 200});
    RectTransform* content = view->content();
    constexpr int kRows = 60;
    constexpr float kRowHeight = 20;
    content->SetSizeDelta({0, kRows * kRowHeight});
    auto* column = content->gameObject()->AddComponent<VerticalLayoutGroup>();
    column->SetChildForceExpandHeight(false);
    column->SetChildControlHeight(false);  // rows keep their own height
    std::vector<Graphic*> graphics;
    for (int r = 0; r < kRows; ++r) {
        Button* row = UIFactory::CreateButton(content, "Row" + std::to_string(r), "Row " + std::to_string(r),
                                              {200, kRowHeight});
        for (Graphic* g : row->gameObject()->GetComponentsInChildren<Graphic>(true)) graphics.push_back(g);
    }
    Step();
    // Positions that move by less than a row, by many rows, back up, to both ends and past them.
    const float positions[] = {1.0f, 0.995f, 0.97f, 0.8f, 0.81f, 0.5f, 0.2f, 0.0f, 0.35f, 1.0f, -0.05f, 1.05f};
    std::vector<std::string> previous;
    int changedViews = 0;
    for (float at : positions) {
        SCOPED_TRACE("position " + std::to_string(at));
        view->SetVerticalNormalizedPosition(at);
        Step();
        std::vector<std::string> scrolled = Snapshot(canvas, graphics);
        UISystem::Get().SetAllVisualDirty();
        Canvas::ForceUpdateCanvases();
        std::vector<std::string> rebuilt = Snapshot(canvas, graphics);
        EXPECT_EQ(FirstDifference(scrolled, rebuilt), "");
        // The mask keeps most rows out of the list; which ones changes as it scrolls.
        int shown = 0;
        for (const Graphic* g : graphics) shown += g->isCulled() ? 0 : 1;
        EXPECT_GT(shown, 0);
        EXPECT_LT(shown, static_cast<int>(graphics.size()) / 2);
        if (!previous.empty() && previous != rebuilt) ++changedViews;
        previous = rebuilt;
    }
    EXPECT_GE(changedViews, 8);
}

}  // namespace
}  // namespace uitest
