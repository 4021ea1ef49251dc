// The UI per frame: a canvas of 2,000 widgets (20 columns of 100 buttons,
// each an image and a text, in vertical layout groups) stepped as the main
// loop steps it, with the pointer moving over it, when nothing changes, when
// one label changes, and when everything lays out again; pointer hits alone;
// and the game's HUD (about 60 widgets, an ammunition label changing every
// frame). A second canvas of 2,000 rows lets its labels take part in
// layout: one label changing there, and the whole of it laid out. Beside
// them the bare work: every one of 4,000 screen rects under a point, ordered
// top-most first, and laying out 2,000 rows by hand from preferred sizes and
// anchors (the ratio is the figure). The HUD must stay under 1 ms of CPU per
// frame.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"

using namespace engine::ui;
using engine::Application;
using engine::GameObject;
using engine::Input;
using engine::Rect;
using engine::Transform;
using engine::Vector2;

namespace {

constexpr float kDt = 1.0f / 60.0f;

void FreshEngine() {
    engine::Log::SetTerminalEnabled(false);
    engine::AppOptions o;
    o.headless = true;
    Application::Init(o);
    engine::SceneManager::Reset();
    engine::SceneManager::CreateScene("Bench");
    Input::Reset();
    UISystem::Get().SetScreenSize({1920, 1080});
}

struct Grid {
    std::vector<Text*> labels;
    std::vector<LayoutGroup*> columns;
    Canvas* canvas = nullptr;
};

// Columns of 100 buttons (20: 2,000 widgets, 4,000 graphics).
Grid BuildGrid(int columnCount = 20) {
    Grid g;
    g.canvas = UIFactory::CreateCanvas("Canvas", {1920, 1080}, 0.5f);
    UIFactory::CreateEventSystem();
    RectTransform* root = UIFactory::CreateStretched(g.canvas->transform(), "Columns");
    root->gameObject()->AddComponent<HorizontalLayoutGroup>()->SetSpacing(4);
    const float width = std::min(90.0f, 1920.0f / static_cast<float>(columnCount) - 4);
    for (int c = 0; c < columnCount; ++c) {
        RectTransform* col = UIFactory::CreateRect(root, "Column" + std::to_string(c), {width, 1080});
        auto* v = col->gameObject()->AddComponent<VerticalLayoutGroup>();
        v->SetSpacing(1);
        g.columns.push_back(v);
        for (int r = 0; r < 100; ++r) {
            Button* b = UIFactory::CreateButton(col, "B" + std::to_string(r), "Item " + std::to_string(c * 100 + r));
            g.labels.push_back(b->GetComponentInChildren<Text>());
        }
    }
    Application::Step(kDt);
    return g;
}

void MovePointer(std::mt19937& rng) {
    std::uniform_real_distribution<float> x(0, 1920), y(0, 1080);
    Input::FeedMousePosition({x(rng), y(rng)});
}

void Report(benchmark::State& state, unsigned long long layouts0, unsigned long long canvases0) {
    double n = static_cast<double>(state.iterations());
    state.counters["layouts/frame"] = static_cast<double>(UISystem::Get().layoutRebuildCount() - layouts0) / n;
    state.counters["redraws/frame"] = static_cast<double>(UISystem::Get().canvasRebuildCount() - canvases0) / n;
}

// Nothing changes; the pointer moves over the widgets every frame.
void BM_Frame2000Unchanged(benchmark::State& state) {
    FreshEngine();
    Grid g = BuildGrid();
    std::mt19937 rng(1);
    auto l0 = UISystem::Get().layoutRebuildCount(), c0 = UISystem::Get().canvasRebuildCount();
    for (auto _ : state) {
        MovePointer(rng);
        Application::Step(kDt);
    }
    Report(state, l0, c0);
    Application::Shutdown();
}
BENCHMARK(BM_Frame2000Unchanged)->Unit(benchmark::kMicrosecond);

// The unchanged frame at 500, 2,000 and 8,000 widgets: "us/widget" should
// stay flat.
void BM_FrameUnchangedPerWidget(benchmark::State& state) {
    FreshEngine();
    const int widgets = static_cast<int>(state.range(0));
    Grid g = BuildGrid(widgets / 100);
    std::mt19937 rng(1);
    for (auto _ : state) {
        MovePointer(rng);
        Application::Step(kDt);
    }
    state.counters["us/widget"] = benchmark::Counter(static_cast<double>(widgets) * 1e-6,
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
    Application::Shutdown();
}
BENCHMARK(BM_FrameUnchangedPerWidget)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMicrosecond);

// The editor's heaviest window: a hierarchy list of 2,000 rows (an image and
// a label each) in a scroll view, scrolled every frame, the pointer over it.
// Goal: under 1 ms a frame.
void BM_HierarchyList2000Scrolling(benchmark::State& state) {
    FreshEngine();
    Canvas* canvas = UIFactory::CreateCanvas("Editor", {1920, 1080}, 0.5f);
    UIFactory::CreateEventSystem();
    ScrollRect* view = UIFactory::CreateScrollView(canvas->transform(), "Hierarchy", {360, 1000});
    RectTransform* content = view->content();
    constexpr int kRows = 2000;
    constexpr float kRowHeight = 20;
    content->SetSizeDelta({0, kRows * kRowHeight});
    auto* v = content->gameObject()->AddComponent<VerticalLayoutGroup>();
    v->SetChildForceExpandHeight(false);
    v->SetChildControlHeight(false);  // rows keep their 20 units (a button prefers no height)
    for (int r = 0; r < kRows; ++r)
        UIFactory::CreateButton(content, "Row" + std::to_string(r), "GameObject " + std::to_string(r),
                                {340, kRowHeight});
    Application::Step(kDt);
    std::mt19937 rng(5);
    int frame = 0;
    auto l0 = UISystem::Get().layoutRebuildCount(), c0 = UISystem::Get().canvasRebuildCount();
    for (auto _ : state) {
        view->SetVerticalNormalizedPosition(1.0f - static_cast<float>(frame++ % 500) / 500.0f);
        MovePointer(rng);
        Application::Step(kDt);
    }
    Report(state, l0, c0);
    Application::Shutdown();
}
BENCHMARK(BM_HierarchyList2000Scrolling)->Unit(benchmark::kMicrosecond);

// One label of one column changes each frame: that column lays out again.
void BM_Frame2000OneLabel(benchmark::State& state) {
    FreshEngine();
    Grid g = BuildGrid();
    std::mt19937 rng(2);
    int frame = 0;
    auto l0 = UISystem::Get().layoutRebuildCount(), c0 = UISystem::Get().canvasRebuildCount();
    for (auto _ : state) {
        g.labels[static_cast<size_t>(frame) % g.labels.size()]->SetText(std::to_string(frame));
        ++frame;
        MovePointer(rng);
        Application::Step(kDt);
    }
    Report(state, l0, c0);
    Application::Shutdown();
}
BENCHMARK(BM_Frame2000OneLabel)->Unit(benchmark::kMicrosecond);

// Columns of 100 rows whose labels take part in layout: each row lays out
// its label and an icon, each column its rows at their preferred sizes, and
// a row of 20 columns the columns (2,000 rows).
Grid BuildLaidOutRows() {
    Grid g;
    g.canvas = UIFactory::CreateCanvas("Canvas", {1920, 1080}, 0.5f);
    UIFactory::CreateEventSystem();
    RectTransform* root = UIFactory::CreateStretched(g.canvas->transform(), "Columns");
    auto* h = root->gameObject()->AddComponent<HorizontalLayoutGroup>();
    h->SetSpacing(4);
    h->SetChildForceExpandWidth(false);
    for (int c = 0; c < 20; ++c) {
        RectTransform* col = UIFactory::CreateRect(root, "Column" + std::to_string(c), {90, 1080});
        auto* v = col->gameObject()->AddComponent<VerticalLayoutGroup>();
        v->SetSpacing(1);
        v->SetChildForceExpandWidth(false);
        v->SetChildForceExpandHeight(false);
        g.columns.push_back(v);
        for (int r = 0; r < 100; ++r) {
            RectTransform* row = UIFactory::CreateRect(col, "Row" + std::to_string(r), {90, 10});
            auto* rh = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
            rh->SetSpacing(2);
            rh->SetChildForceExpandWidth(false);
            UIFactory::CreateImage(row, "Icon", {8, 8}, engine::Color(0.6f, 0.6f, 0.6f, 1))->gameObject()->AddComponent<LayoutElement>()->SetPreferredWidth(8);
            Text* label = UIFactory::CreateText(row, "Label", "Item " + std::to_string(c * 100 + r), {60, 10});
            label->SetFontSize(8);
            g.labels.push_back(label);
        }
    }
    Application::Step(kDt);
    return g;
}

// One label of such a layout changes each frame and its column keeps its
// width (a wider label stands in every column): that row is laid out again
// and its column places its rows, not the other columns or rows.
void BM_Frame2000OneLabelRelayout(benchmark::State& state) {
    FreshEngine();
    Grid g = BuildLaidOutRows();
    std::mt19937 rng(4);
    int frame = 0;
    auto l0 = UISystem::Get().layoutRebuildCount(), c0 = UISystem::Get().canvasRebuildCount();
    for (auto _ : state) {
        g.labels[static_cast<size_t>(frame * 37) % g.labels.size()]->SetText(std::to_string(frame % 10));
        ++frame;
        MovePointer(rng);
        Application::Step(kDt);
    }
    Report(state, l0, c0);
    Application::Shutdown();
}
BENCHMARK(BM_Frame2000OneLabelRelayout)->Unit(benchmark::kMicrosecond);

// The same where the label widens its column and back, frame by frame: the
// columns after it move (and the canvas places their widgets again).
void BM_Frame2000OneLabelMovesColumns(benchmark::State& state) {
    FreshEngine();
    Grid g = BuildLaidOutRows();
    std::mt19937 rng(4);
    int frame = 0;
    auto l0 = UISystem::Get().layoutRebuildCount(), c0 = UISystem::Get().canvasRebuildCount();
    for (auto _ : state) {
        size_t k = static_cast<size_t>(frame / 2 * 37) % g.labels.size();
        g.labels[k]->SetText(frame % 2 == 0 ? "A much longer label" : "Item " + std::to_string(k));
        ++frame;
        MovePointer(rng);
        Application::Step(kDt);
    }
    Report(state, l0, c0);
    Application::Shutdown();
}
BENCHMARK(BM_Frame2000OneLabelMovesColumns)->Unit(benchmark::kMicrosecond);

// The layout alone on that canvas: one label changed, and the whole.
void BM_Relayout2000RowsOneLabel(benchmark::State& state) {
    FreshEngine();
    Grid g = BuildLaidOutRows();
    RectTransform* root = AsRect(g.canvas->transform()->Find("Columns"));
    int frame = 0;
    for (auto _ : state) {
        Text* label = g.labels[static_cast<size_t>(frame * 37) % g.labels.size()];
        label->SetText(std::to_string(frame++ % 10));
        UISystem::Get().RunLayout(root, {label->rectTransform()});
    }
    Application::Shutdown();
}
BENCHMARK(BM_Relayout2000RowsOneLabel)->Unit(benchmark::kMicrosecond);

void BM_Relayout2000RowsWhole(benchmark::State& state) {
    FreshEngine();
    Grid g = BuildLaidOutRows();
    RectTransform* root = AsRect(g.canvas->transform()->Find("Columns"));
    for (auto _ : state) UISystem::Get().RunLayout(root);
    Application::Shutdown();
}
BENCHMARK(BM_Relayout2000RowsWhole)->Unit(benchmark::kMicrosecond);

// The same canvas laid out whole each frame (the row of columns changes its spacing).
void BM_Frame2000RowsFullRelayout(benchmark::State& state) {
    FreshEngine();
    Grid g = BuildLaidOutRows();
    auto* root = g.canvas->transform()->Find("Columns")->gameObject()->GetComponent<HorizontalLayoutGroup>();
    int frame = 0;
    auto l0 = UISystem::Get().layoutRebuildCount(), c0 = UISystem::Get().canvasRebuildCount();
    for (auto _ : state) {
        root->SetSpacing(static_cast<float>(4 + (frame++ & 1)));
        Application::Step(kDt);
    }
    Report(state, l0, c0);
    Application::Shutdown();
}
BENCHMARK(BM_Frame2000RowsFullRelayout)->Unit(benchmark::kMicrosecond);

// Everything lays out again every frame (the root's spacing changes).
void BM_Frame2000FullLayout(benchmark::State& state) {
    FreshEngine();
    Grid g = BuildGrid();
    auto* root = g.canvas->transform()->Find("Columns")->gameObject()->GetComponent<HorizontalLayoutGroup>();
    int frame = 0;
    auto l0 = UISystem::Get().layoutRebuildCount(), c0 = UISystem::Get().canvasRebuildCount();
    for (auto _ : state) {
        root->SetSpacing(static_cast<float>(4 + (frame++ & 1)));
        for (LayoutGroup* col : g.columns) col->SetDirty();
        Application::Step(kDt);
    }
    Report(state, l0, c0);
    Application::Shutdown();
}
BENCHMARK(BM_Frame2000FullLayout)->Unit(benchmark::kMicrosecond);

// Pointer hits alone: the top-most of 4,000 graphics under a point.
void BM_Raycast2000(benchmark::State& state) {
    FreshEngine();
    Grid g = BuildGrid();
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> x(0, 1920), y(0, 1080);
    std::vector<RaycastResult> hits;
    for (auto _ : state) {
        UISystem::Get().RaycastAll({x(rng), y(rng)}, hits);
        benchmark::DoNotOptimize(hits.data());
    }
    Application::Shutdown();
}
BENCHMARK(BM_Raycast2000)->Unit(benchmark::kMicrosecond);

// The game's HUD: bars, buttons, a joystick, labels, one of them changing every frame.
void BM_HudFrame(benchmark::State& state) {
    FreshEngine();
    Canvas* canvas = UIFactory::CreateCanvas("HUD", {1920, 1080}, 1);
    UIFactory::CreateEventSystem();
    Transform* root = canvas->transform();
    Slider* hp = UIFactory::CreateSlider(root, "HP", {400, 30});
    hp->rectTransform()->SetAnchoredPosition({-700, 480});
    Text* ammo = UIFactory::CreateText(root, "Ammo", "12 / 48", {200, 40});
    ammo->rectTransform()->SetAnchoredPosition({800, -450});
    for (int i = 0; i < 12; ++i) {
        Button* b = UIFactory::CreateButton(root, "Button" + std::to_string(i), "B" + std::to_string(i), {120, 120});
        b->rectTransform()->SetAnchoredPosition({600.0f + 130 * (i % 3), -300.0f + 130 * (i / 3)});
    }
    RectTransform* menu = UIFactory::CreateRect(root, "Menu", {600, 80});
    menu->SetAnchoredPosition({0, 480});
    menu->gameObject()->AddComponent<HorizontalLayoutGroup>()->SetSpacing(8);
    for (int i = 0; i < 5; ++i) UIFactory::CreateButton(menu, "Page" + std::to_string(i), "Page");
    Image* joystick = UIFactory::CreateImage(root, "Joystick", {300, 300}, {1, 1, 1, 0.3f});
    joystick->rectTransform()->SetAnchoredPosition({-700, -350});
    UIFactory::CreateImage(joystick->transform(), "Knob", {100, 100}, {1, 1, 1, 0.6f});
    for (int i = 0; i < 6; ++i) {
        Text* t = UIFactory::CreateText(root, "Toast" + std::to_string(i), "Picked up: Bandage", {500, 30});
        t->rectTransform()->SetAnchoredPosition({0, 300.0f - 35 * i});
    }
    Application::Step(kDt);
    std::mt19937 rng(4);
    int frame = 0;
    auto l0 = UISystem::Get().layoutRebuildCount(), c0 = UISystem::Get().canvasRebuildCount();
    for (auto _ : state) {
        ammo->SetText(std::to_string(frame % 13) + " / 48");
        hp->SetValueWithoutNotify(static_cast<float>(frame % 100) / 100.0f);
        ++frame;
        MovePointer(rng);
        Application::Step(kDt);
    }
    Report(state, l0, c0);
    Application::Shutdown();
}
BENCHMARK(BM_HudFrame)->Unit(benchmark::kMicrosecond);

// ---- the bare work ----

struct BareRect {
    float x0, y0, x1, y1;
    int id, depth;
};

// Every rect under the point, ordered top-most first (by depth), as the
// pointer hits are: the same work as the engine's hit pass.
void BM_BareHitsUnder4000Rects(benchmark::State& state) {
    std::vector<BareRect> rects;
    for (int c = 0; c < 20; ++c)
        for (int r = 0; r < 100; ++r) {
            float x = static_cast<float>(c) * 96, y = static_cast<float>(r) * 10.8f;
            int d = static_cast<int>(rects.size());
            rects.push_back({x, y, x + 90, y + 10, c * 200 + r * 2, d});
            rects.push_back({x + 2, y + 1, x + 88, y + 9, c * 200 + r * 2 + 1, d + 1});
        }
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> x(0, 1920), y(0, 1080);
    std::vector<const BareRect*> hits;
    for (auto _ : state) {
        float px = x(rng), py = y(rng);
        hits.clear();
        for (const BareRect& r : rects)
            if (px >= r.x0 && px <= r.x1 && py >= r.y0 && py <= r.y1) hits.push_back(&r);
        std::sort(hits.begin(), hits.end(), [](const BareRect* a, const BareRect* b) { return a->depth > b->depth; });
        benchmark::DoNotOptimize(hits.data());
    }
}
BENCHMARK(BM_BareHitsUnder4000Rects)->Unit(benchmark::kMicrosecond);

// The grid's layout done by hand: each column asks its rows for their
// preferred heights (a label's text height plus padding), stacks them with
// spacing, then every row's rect is set from its anchors and size against its
// parent, and its children (image and label, stretched) from theirs.
struct BareNode {
    float anchorMinX, anchorMinY, anchorMaxX, anchorMaxY, pivotX, pivotY;
    float posX, posY, sizeX, sizeY;
    float x0, y0, x1, y1;  // result
    float preferred;
};

void Place(BareNode& n, const BareNode& parent) {
    float pw = parent.x1 - parent.x0, ph = parent.y1 - parent.y0;
    float ax0 = parent.x0 + n.anchorMinX * pw, ax1 = parent.x0 + n.anchorMaxX * pw;
    float ay0 = parent.y0 + n.anchorMinY * ph, ay1 = parent.y0 + n.anchorMaxY * ph;
    float w = (ax1 - ax0) + n.sizeX, h = (ay1 - ay0) + n.sizeY;
    float cx = (ax0 + ax1) * 0.5f + n.posX, cy = (ay0 + ay1) * 0.5f + n.posY;
    n.x0 = cx - n.pivotX * w;
    n.x1 = n.x0 + w;
    n.y0 = cy - n.pivotY * h;
    n.y1 = n.y0 + h;
}

void BM_BareLayout2000Rows(benchmark::State& state) {
    constexpr int kCols = 20, kRows = 100;
    BareNode root{0, 0, 1, 1, 0.5f, 0.5f, 0, 0, 0, 0, 0, 0, 1920, 1080, 0};
    std::vector<BareNode> cols(kCols), rows(kCols * kRows), parts(kCols * kRows * 2);
    std::vector<float> textHeights(kCols * kRows);
    for (int i = 0; i < kCols * kRows; ++i) textHeights[i] = 14.0f + static_cast<float>(i % 3);
    for (auto _ : state) {
        float x = 0;
        for (int c = 0; c < kCols; ++c) {
            BareNode& col = cols[c];
            col = {0, 1, 0, 1, 0, 1, x + 45, -540, 90, 1080, 0, 0, 0, 0, 0};
            Place(col, root);
            x += 94;
            float y = 0;
            for (int r = 0; r < kRows; ++r) {
                int i = c * kRows + r;
                BareNode& row = rows[i];
                row.preferred = std::max(10.0f, textHeights[i] * 0.5f + 2);  // the label's preferred height
                row = {0, 1, 1, 1, 0.5f, 1, 0, -y, 0, row.preferred, 0, 0, 0, 0, row.preferred};
                Place(row, col);
                y += row.preferred + 1;
                for (int k = 0; k < 2; ++k) {
                    BareNode& part = parts[i * 2 + k];
                    part = {0, 0, 1, 1, 0.5f, 0.5f, 0, 0, k ? -4.0f : 0.0f, k ? -2.0f : 0.0f, 0, 0, 0, 0, 0};
                    Place(part, row);
                }
            }
        }
        benchmark::DoNotOptimize(parts.data());
    }
}
BENCHMARK(BM_BareLayout2000Rows)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
