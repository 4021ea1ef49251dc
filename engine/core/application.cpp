#include "engine/core/application.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"

namespace engine {

namespace {
struct Hook {
    int id;
    FrameStage stage;
    std::function<void()> fn;
};
std::vector<Hook>& Hooks() {
    static std::vector<Hook> h;
    return h;
}
int g_nextHook = 1;
}  // namespace

std::string Application::Usage() {
    return "Usage: yuvo [options]\n"
           "  --help               show this text and exit\n"
           "  --version            print the version and exit\n"
           "  --headless           run without a window and with the null audio device\n"
           "  --data-dir DIR       keep saves, preferences and editor files under DIR\n"
           "  --scene NAME         first scene (default: the game's start-up scene; Tavrel: the editor)\n"
           "  --script FILE        play an automation script (docs/AUTOMATION.md)\n"
           "  --frames N           quit after N frames\n"
           "  --fixed-dt SECONDS   advance every frame by exactly this much\n";
}

bool Application::ParseOptions(int argc, char** argv, AppOptions& out, std::string& error, bool& exitNow,
                               int& exitCode) {
    exitNow = false;
    exitCode = 0;
    for (int i = 1; i < argc; ++i) out.args.emplace_back(argv[i]);
    for (size_t i = 0; i < out.args.size(); ++i) {
        const std::string& a = out.args[i];
        auto value = [&](std::string& dst) {
            if (i + 1 >= out.args.size()) {
                error = "option " + a + " needs a value";
                return false;
            }
            dst = out.args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            exitNow = true;
            return true;
        } else if (a == "--version") {
            exitNow = true;
            exitCode = 1;  // caller prints the version
            return true;
        } else if (a == "--headless") {
            out.headless = true;
        } else if (a == "--data-dir") {
            if (!value(out.dataDir)) return false;
        } else if (a == "--scene") {
            if (!value(out.firstScene)) return false;
        } else if (a == "--script") {
            if (!value(out.scriptFile)) return false;
        } else if (a == "--frames") {
            if (!value(v)) return false;
            char* end = nullptr;
            long long n = std::strtoll(v.c_str(), &end, 10);
            if (!end || *end || n < 0) {
                error = "--frames needs a whole number >= 0, got '" + v + "'";
                return false;
            }
            out.frames = n;
        } else if (a == "--fixed-dt") {
            if (!value(v)) return false;
            char* end = nullptr;
            double d = std::strtod(v.c_str(), &end);
            if (!end || *end || !(d > 0) || d > 1) {
                error = "--fixed-dt needs seconds in (0, 1], got '" + v + "'";
                return false;
            }
            out.fixedDelta = static_cast<float>(d);
        } else {
            error = "unknown option '" + a + "'";
            return false;
        }
    }
    return true;
}

void Application::Init(const AppOptions& options) {
    Log::SetMainThread();
    options_ = options;
    // Headless runs are repeatable: every frame advances the same amount.
    if (options_.headless && options_.fixedDelta <= 0) options_.fixedDelta = 1.0f / 60.0f;
    quitting_ = false;
    exitCode_ = 0;
    fixedAccumulator_ = 0;
}

void Application::SetFocused(bool f) {
    if (focused_ == f) return;
    focused_ = f;
    if (f) Input::ResetInputAxes();
    for (Behaviour* b : std::vector<Behaviour*>(World::Get().updateList))
        if (b) World::Get().Guard(b, "OnApplicationFocus", [&] { b->OnApplicationFocus(f); });
}

std::string Application::version() {
#ifdef YUVO_VERSION_TEXT
    return YUVO_VERSION_TEXT;
#else
    return "0.0.0_0";
#endif
}

std::string Application::productName() { return "Yuvo"; }

int Application::AddHook(FrameStage stage, std::function<void()> fn) {
    int id = g_nextHook++;
    Hooks().push_back({id, stage, std::move(fn)});
    return id;
}

void Application::RemoveHook(int id) {
    std::erase_if(Hooks(), [id](const Hook& h) { return h.id == id; });
}

void Application::RunHooks(FrameStage stage) {
    std::vector<Hook> hooks = Hooks();
    for (auto& h : hooks) {
        if (h.stage != stage) continue;
        try {
            h.fn();
        } catch (const std::exception& e) {
            World::Get().LogCallbackError(nullptr, "frame hook", e.what());
        }
    }
}

void Application::Step(float dt) {
    World& w = World::Get();
    if (dt < 0) dt = 0;
    Time::unscaledDeltaTime_ = dt;
    Time::unscaledTime_ += dt;
    Time::deltaTime_ = std::min(dt, Time::kMaxDelta) * Time::timeScale_;
    Time::time_ += Time::deltaTime_;
    ++Time::frameCount_;

    Input::BeginFrame(dt);
    RunHooks(FrameStage::Input);

    w.RunStarts();
    fixedAccumulator_ += Time::deltaTime_;
    int steps = 0;
    while (fixedAccumulator_ + 1e-6 >= Time::fixedDeltaTime_ && steps < 20) {
        fixedAccumulator_ -= Time::fixedDeltaTime_;
        ++steps;
        Time::inFixedStep_ = true;
        w.RunFixedUpdate();
        RunHooks(FrameStage::FixedStep);
        Time::inFixedStep_ = false;
        w.RunRoutines(WaitSpec::Kind::FixedUpdate);
    }
    if (steps == 20) fixedAccumulator_ = 0;

    w.RunStarts();
    w.RunUpdate();
    w.RunRoutines(WaitSpec::Kind::NextFrame);
    SceneManager::Tick();
    RunHooks(FrameStage::Update);
    w.RunLateUpdate();
    w.RunInvokes();
    RunHooks(FrameStage::LateUpdate);
    w.RunDestruction();
    RunHooks(FrameStage::UILayout);
    RunHooks(FrameStage::Render);
    w.RunRoutines(WaitSpec::Kind::EndOfFrame);
    RunHooks(FrameStage::EndOfFrame);

    if (options_.frames >= 0 && Time::frameCount_ >= options_.frames) Quit(exitCode_);
}

int Application::Run() {
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    while (!quitting_) {
        float dt;
        if (options_.fixedDelta > 0) {
            dt = options_.fixedDelta;
        } else {
            auto now = clock::now();
            dt = std::chrono::duration<float>(now - last).count();
            last = now;
        }
        Step(dt);
        double wait = FrameWait(std::chrono::duration<double>(clock::now() - last).count());
        if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    }
    return exitCode_;
}

double Application::FrameWait(double frameSeconds) {
    int fps = Time::targetFrameRate();
    if (options_.headless || options_.fixedDelta > 0 || fps <= 0) return 0;
    return std::max(0.0, 1.0 / fps - frameSeconds);
}

void Application::Quit(int exitCode) {
    if (!quitting_) {
        for (Behaviour* b : std::vector<Behaviour*>(World::Get().updateList))
            if (b) World::Get().Guard(b, "OnApplicationQuit", [b] { b->OnApplicationQuit(); });
    }
    quitting_ = true;
    exitCode_ = exitCode;
}

void Application::Shutdown() {
    RunHooks(FrameStage::Shutdown);
    SceneManager::Reset();
    Input::Reset();
    quitting_ = false;
    exitCode_ = 0;
    fixedAccumulator_ = 0;
}

}  // namespace engine
