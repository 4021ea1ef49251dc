// Frames per second of the demo scene at 1280x720 under Mesa's software
// renderer, beside a bare clear-and-swap loop of the same size. Under a
// display (xvfb-run) both draw into a window and swap; without one both use
// the headless off-screen frame. Each frame ends with glFinish so the
// figure is the whole frame's work.

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/display.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"

using namespace engine;

namespace {

constexpr int kW = 1280, kH = 720;

bool Headless() {
    const char* d = std::getenv("DISPLAY");
    return !d || !*d;
}

bool Open() {
    Log::SetTerminalEnabled(false);
    AppOptions o;
    o.headless = Headless();
    Application::Init(o);
    Screen::defaultWidth = kW;
    Screen::defaultHeight = kH;
    RenderSystem::Shutdown();
    return RenderSystem::EnsureDisplay(o.headless, kW, kH);
}

void BM_ClearAndSwap(benchmark::State& state) {
    if (!Open()) {
        state.SkipWithError("no GL context");
        return;
    }
    for (auto _ : state) {
        Display::BindFrame();
        glClearColor(0.1f, 0.1f, 0.1f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        Display::Present();
        glFinish();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel(Display::Describe());
    RenderSystem::Shutdown();
}
BENCHMARK(BM_ClearAndSwap)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_DemoScene(benchmark::State& state) {
    if (!Open()) {
        state.SkipWithError("no GL context");
        return;
    }
    SceneManager::Reset();
    RenderSettings::Reset();
    if (!SceneManager::LoadScene("Demo")) {
        state.SkipWithError("the demo scene did not load");
        return;
    }
    Application::Step(1.0f / 60);  // first frame: shaders compile, meshes upload
    glFinish();
    for (auto _ : state) {
        Application::Step(1.0f / 60);  // the whole frame: update, particles, cameras, present
        glFinish();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel(Display::Describe());
    Application::Shutdown();
    RenderSystem::Shutdown();
}
BENCHMARK(BM_DemoScene)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
