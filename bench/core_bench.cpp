// Per-frame cost of the engine's update loop and routine scheduler beside a
// plain loop of virtual calls over the same number of objects.

#include <benchmark/benchmark.h>

#include <coroutine>
#include <memory>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"

using namespace engine;

namespace {

constexpr int kObjects = 10000;

class Empty : public Behaviour {
    YUVO_COMPONENT(Empty, Behaviour)
public:
    void Update() override { benchmark::DoNotOptimize(this); }
};

class Idle : public Behaviour {
    YUVO_COMPONENT(Idle, Behaviour)
};

class Waiter : public Behaviour {
    YUVO_COMPONENT(Waiter, Behaviour)
public:
    Routine Loop() {
        for (;;) {
            co_await NextFrame();
            benchmark::DoNotOptimize(this);
        }
    }
    void Start() override { StartCoroutine(Loop()); }
};

void Setup() {
    Log::SetTerminalEnabled(false);
    AppOptions o;
    o.headless = true;
    Application::Init(o);
    SceneManager::Reset();
    SceneManager::CreateScene("Bench");
}

}  // namespace

YUVO_REGISTER(Empty) {}
YUVO_REGISTER(Waiter) {}
YUVO_REGISTER(Idle) {}

template <class T>
std::vector<T*> Spawn() {
    std::vector<T*> out;
    for (int i = 0; i < kObjects; ++i) out.push_back(GameObject::Create("o")->AddComponent<T>());
    Application::Step(0.02f);  // Start runs
    return out;
}

// The Update pass of a frame: the world's loop over 10,000 live behaviours.
static void BM_EngineUpdatePass10k(benchmark::State& state) {
    Setup();
    Spawn<Empty>();
    for (auto _ : state) World::Get().RunUpdate();
    Application::Shutdown();
}
BENCHMARK(BM_EngineUpdatePass10k)->Unit(benchmark::kMicrosecond);

// The bare loop the pass is measured against: a virtual call on each of the same objects.
static void BM_PlainVirtualLoopSameObjects10k(benchmark::State& state) {
    Setup();
    std::vector<Empty*> objs = Spawn<Empty>();
    for (auto _ : state)
        for (Behaviour* o : objs) o->Update();
    Application::Shutdown();
}
BENCHMARK(BM_PlainVirtualLoopSameObjects10k)->Unit(benchmark::kMicrosecond);

// A whole frame (Update, LateUpdate, fixed steps, routines, delayed calls), for reference.
static void BM_EngineWholeFrame10k(benchmark::State& state) {
    Setup();
    Spawn<Empty>();
    for (auto _ : state) Application::Step(0.016f);
    Application::Shutdown();
}
BENCHMARK(BM_EngineWholeFrame10k)->Unit(benchmark::kMicrosecond);

// 10,000 routines each waiting one frame. The routine cost is this frame
// minus the same frame without routines (BM_EngineFrameNoRoutines10k); the
// bare figure is the same coroutines resumed in a plain loop.
static void BM_EngineFrameWithRoutines10k(benchmark::State& state) {
    Setup();
    Spawn<Waiter>();
    for (auto _ : state) Application::Step(0.0f);  // the frame count moves on; no time passes
    Application::Shutdown();
}
BENCHMARK(BM_EngineFrameWithRoutines10k)->Unit(benchmark::kMicrosecond);

static void BM_EngineFrameNoRoutines10k(benchmark::State& state) {
    Setup();
    Spawn<Idle>();
    for (auto _ : state) Application::Step(0.0f);
    Application::Shutdown();
}
BENCHMARK(BM_EngineFrameNoRoutines10k)->Unit(benchmark::kMicrosecond);

namespace {
struct Bare {
    struct promise_type {
        Bare get_return_object() { return Bare{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() {}
    };
    std::coroutine_handle<promise_type> h;
};
Bare BareLoop(int* sink) {
    for (;;) {
        co_await std::suspend_always{};
        benchmark::DoNotOptimize(sink);
    }
}
}  // namespace

static void BM_BareCoroutineResume10k(benchmark::State& state) {
    int sink = 0;
    std::vector<Bare> cos;
    for (int i = 0; i < kObjects; ++i) cos.push_back(BareLoop(&sink));
    for (auto& c : cos) c.h.resume();
    for (auto _ : state)
        for (auto& c : cos) c.h.resume();
    for (auto& c : cos) c.h.destroy();
}
BENCHMARK(BM_BareCoroutineResume10k)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
