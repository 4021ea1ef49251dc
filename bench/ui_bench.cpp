// The UI per frame: a canvas of 2,000 widgets (20 columns of 100 buttons,
// each an image and a text, in vertical layout groups) stepped as the main
// loop steps it, with the pointer moving over it, when nothing changes, when
// one label changes, and when everything lays out again; pointer hits alone;
// and the game's HUD (about 60 widgets, an ammunition label changing every
// frame). Beside them the bare work: the top-most of 4,000 screen rects
// under a point, and placing 2,000 rows in plain arrays (the ratio is the
// figure). The HUD must stay under 1 ms of CPU per frame.

#include <benchmark/benchmark.h>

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

// 20 columns of 100 buttons: 2,000 widgets, 4,000 graphics.
Grid BuildGrid() {
    Grid g;
    g.canvas = UIFactory::CreateCanvas("Canvas", {1920, 1080}, 0.5f);
    UIFactory::CreateEventSystem();
    RectTransform* root = UIFactory::CreateStretched(g.canvas->transform(), "Columns");
    root->gameObject()->AddComponent<HorizontalLayoutGroup>()->SetSpacing(4);
    for (int c = 0; c < 20; ++c) {
        RectTransform* col = UIFactory::CreateRect(root, "Column" + std::to_string(c), {90, 1080});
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
    int id;
};

void BM_BareTopMostOf4000Rects(benchmark::State& state) {
    std::vector<BareRect> rects;
    for (int c = 0; c < 20; ++c)
        for (int r = 0; r < 100; ++r) {
            float x = static_cast<float>(c) * 96, y = static_cast<float>(r) * 10.8f;
            rects.push_back({x, y, x + 90, y + 10, c * 200 + r * 2});
            rects.push_back({x + 2, y + 1, x + 88, y + 9, c * 200 + r * 2 + 1});
        }
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> x(0, 1920), y(0, 1080);
    for (auto _ : state) {
        float px = x(rng), py = y(rng);
        int hit = -1;
        for (auto it = rects.rbegin(); it != rects.rend(); ++it)
            if (px >= it->x0 && px <= it->x1 && py >= it->y0 && py <= it->y1) {
                hit = it->id;
                break;
            }
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_BareTopMostOf4000Rects)->Unit(benchmark::kMicrosecond);

void BM_BarePlace2000Rows(benchmark::State& state) {
    std::vector<float> heights(2000, 10.0f), tops(2000), widths(2000);
    for (auto _ : state) {
        for (int c = 0; c < 20; ++c) {
            float y = 0;
            for (int r = 0; r < 100; ++r) {
                int i = c * 100 + r;
                tops[i] = y;
                widths[i] = 90;
                y += heights[i] + 1;
            }
        }
        benchmark::DoNotOptimize(tops.data());
        benchmark::DoNotOptimize(widths.data());
    }
}
BENCHMARK(BM_BarePlace2000Rows)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
