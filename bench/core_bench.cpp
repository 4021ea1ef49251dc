// Per-frame cost of the engine's update loop and routine scheduler beside a
// plain loop of virtual calls over the same number of objects.

#include <benchmark/benchmark.h>

#include <chrono>
#include <coroutine>
#include <memory>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "bench/paired.h"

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

// The same routine, never started by the engine (the bare loop resumes it).
class Silent : public Waiter {
    YUVO_COMPONENT(Silent, Waiter)
public:
    void Start() override {}
};

// Time per item (routine) of a case, in nanoseconds.
void PerItem(benchmark::State& state) {
    state.counters["ns/item"] = benchmark::Counter(static_cast<double>(state.range(0)) * 1e-9,
                                                   benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}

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
YUVO_REGISTER(Silent) {}

template <class T>
std::vector<T*> Spawn(int count = kObjects) {
    std::vector<T*> out;
    for (int i = 0; i < count; ++i) out.push_back(GameObject::Create("o")->AddComponent<T>());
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

// Both in one loop, on the same objects, taking turns at going first: "ratio"
// is the pass's time over the loop's (goal at most 1.5).
static void BM_UpdatePassRatio10k(benchmark::State& state) {
    Setup();
    std::vector<Empty*> objs = Spawn<Empty>();
    auto pass = [] { World::Get().RunUpdate(); };
    auto bare = [&] {
        for (Behaviour* o : objs) o->Update();
    };
    bench::PairedTotals t = bench::RunPaired(state, pass, bare);
    double n = static_cast<double>(state.iterations());
    state.counters["pass_us"] = t.ours / n * 1e6;
    state.counters["loop_us"] = t.theirs / n * 1e6;
    state.counters["ratio"] = t.ratio();
    Application::Shutdown();
}
BENCHMARK(BM_UpdatePassRatio10k)->Unit(benchmark::kMicrosecond);

// A whole frame (Update, LateUpdate, fixed steps, routines, delayed calls), for reference.
static void BM_EngineWholeFrame10k(benchmark::State& state) {
    Setup();
    Spawn<Empty>();
    for (auto _ : state) Application::Step(0.016f);
    Application::Shutdown();
}
BENCHMARK(BM_EngineWholeFrame10k)->Unit(benchmark::kMicrosecond);

// Routines each waiting one frame, at 1,000, 10,000 and 100,000 (the cost
// must grow linearly). The routine cost is this frame minus the same frame
// without routines (BM_EngineFrameNoRoutines); the bare figure is the same
// coroutines (the same routine function on the same kind of objects) resumed
// in a plain loop. "routine ns" is the per-routine cost against "bare ns" of
// BM_BareRoutineResume at the same count.
static void BM_EngineFrameWithRoutines(benchmark::State& state) {
    Setup();
    Spawn<Waiter>(static_cast<int>(state.range(0)));
    for (auto _ : state) Application::Step(0.0f);  // the frame count moves on; no time passes
    PerItem(state);
    Application::Shutdown();
}
BENCHMARK(BM_EngineFrameWithRoutines)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

static void BM_EngineFrameNoRoutines(benchmark::State& state) {
    Setup();
    Spawn<Idle>(static_cast<int>(state.range(0)));
    for (auto _ : state) Application::Step(0.0f);
    PerItem(state);
    Application::Shutdown();
}
BENCHMARK(BM_EngineFrameNoRoutines)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The bare side under the same conditions: the same frame of the same
// objects, and the same routine bodies resumed by a plain loop over their
// handles instead of the scheduler. The routine ratio is
// (WithRoutines - NoRoutines) / (WithBareRoutines - NoRoutines) at one count.
static void BM_EngineFrameWithBareRoutines(benchmark::State& state) {
    Setup();
    std::vector<Routine::Handle> cos;
    for (Silent* w : Spawn<Silent>(static_cast<int>(state.range(0)))) cos.push_back(w->Loop().release());
    for (auto& c : cos) c.resume();
    for (auto _ : state) {
        Application::Step(0.0f);
        for (auto& c : cos) c.resume();
    }
    PerItem(state);
    for (auto& c : cos) c.destroy();
    Application::Shutdown();
}
BENCHMARK(BM_EngineFrameWithBareRoutines)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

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

// The floor: the smallest possible coroutines, made in a row, resumed in a loop.
static void BM_BareCoroutineResume(benchmark::State& state) {
    int sink = 0;
    std::vector<Bare> cos;
    for (int i = 0; i < state.range(0); ++i) cos.push_back(BareLoop(&sink));
    for (auto& c : cos) c.h.resume();
    for (auto _ : state)
        for (auto& c : cos) c.h.resume();
    PerItem(state);
    for (auto& c : cos) c.h.destroy();
}
BENCHMARK(BM_BareCoroutineResume)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
