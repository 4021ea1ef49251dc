/*
 * Turns command-line arguments into options and drives the program frame by frame. Run picks the
 * length of each frame, measured or fixed, passes it to Step and sleeps for as long as FrameWait
 * says, until Quit has set the flag it tests. Step moves the clocks first and then calls the
 * world, the scene manager and the hooks of each stage in a fixed order. Hooks sit in one
 * process-wide list and run in the order of adding within their stage. Init comes before Run,
 * since it stores the options and clears the quit state.
 */
#include "engine/core/application.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <optional>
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
// Built on first use, so a hook can be added even while other files' static objects are being
// initialised.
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
           "  --fixed-dt SECONDS   advance every frame by exactly this much\n"
           "Valued options also take the form --name=VALUE.\n";
}

// Options are written to out as they are read, so after a failure out holds those before the bad
// one. When an option is repeated, the last value wins.
bool Application::ParseOptions(const std::vector<std::string>& args, AppOptions& out, std::string& error,
                               StartAction& action) {
    action = StartAction::Run;
    out.args = args;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inlineValue;
        // Only the first '=' splits: "--data-dir=a=b" gives the value "a=b".
        if (size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = name.substr(eq + 1);
            name.resize(eq);
        }
        // The option's value: after '=' or the next argument.
        auto value = [&](std::string& dst) {
            if (inlineValue) {
                dst = *inlineValue;
            } else if (i + 1 < args.size()) {
                // Takes the next argument whatever it looks like and moves i past it: "--scene
                // --headless" names a scene "--headless" and leaves headless off.
                dst = args[++i];
            } else {
                error = "option " + name + " needs a value";
                return false;
            }
            if (dst.empty()) {
                error = "option " + name + " needs a value";
                return false;
            }
            return true;
        };
        auto flag = [&] {
            if (!inlineValue) return true;
            error = "option " + name + " takes no value";
            return false;
        };
        std::string v;
        if (name == "--help" || name == "-h") {
            if (!flag()) return false;
            // Ends parsing here, so later arguments are not checked: "--help --bogus" succeeds,
            // while "--bogus --help" fails.
            action = StartAction::Help;
            return true;
        } else if (name == "--version") {
            if (!flag()) return false;
            action = StartAction::Version;
            return true;
        } else if (name == "--headless") {
            if (!flag()) return false;
            out.headless = true;
        } else if (name == "--data-dir") {
            if (!value(out.dataDir)) return false;
        } else if (name == "--scene") {
            if (!value(out.firstScene)) return false;
        } else if (name == "--script") {
            if (!value(out.scriptFile)) return false;
        } else if (name == "--frames") {
            if (!value(v)) return false;
            long long n = -1;
            auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
            // The end test refuses trailing text: "12x" parses as 12 but stops before the x.
            if (ec != std::errc() || end != v.data() + v.size() || n < 0) {
                error = "--frames needs a whole number >= 0, got '" + v + "'";
                return false;
            }
            out.frames = n;
        } else if (name == "--fixed-dt") {
            if (!value(v)) return false;
            // Not strtod: the seconds read the same under every locale.
            double d = 0;
            auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), d);
            // Written as !(d > 0) rather than d <= 0 so that NaN, which from_chars accepts as
            // text, is refused too.
            if (ec != std::errc() || end != v.data() + v.size() || !(d > 0) || d > 1) {
                error = "--fixed-dt needs seconds in (0, 1], got '" + v + "'";
                return false;
            }
            out.fixedDelta = static_cast<float>(d);
        } else {
            error = "unknown option '" + args[i] + "'";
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
    // Walks a copy, so callbacks that change updateList do not disturb the loop.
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
    // Hooks may add or remove hooks while running. The copy means such a change counts from the
    // next RunHooks on; a hook removed during this pass is still called.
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
    // The cap applies before the scale, and only to game time. With a cap of 1/3 s, dt = 1 and
    // timeScale 0.5 give a deltaTime of 1/6, while the unscaled clock moves by the full second.
    Time::deltaTime_ = std::min(dt, Time::kMaxDelta) * Time::timeScale_;
    Time::time_ += Time::deltaTime_;
    ++Time::frameCount_;

    Input::BeginFrame(dt);
    RunHooks(FrameStage::Input);

    w.RunStarts();
    fixedAccumulator_ += Time::deltaTime_;
    int steps = 0;
    // Game time is paid out in whole fixed steps and the rest is carried over: with a step of
    // 0.02, a frame of 0.05 runs two steps and keeps 0.01. The 1e-6 stops rounding from putting
    // off a step that is just due.
    while (fixedAccumulator_ + 1e-6 >= Time::fixedDeltaTime_ && steps < 20) {
        fixedAccumulator_ -= Time::fixedDeltaTime_;
        ++steps;
        Time::inFixedStep_ = true;
        w.RunFixedUpdate();
        RunHooks(FrameStage::FixedStep);
        // Cleared before the routines run, so those waiting for a fixed step do not see
        // inFixedStep_ set, unlike FixedUpdate and the physics hooks.
        Time::inFixedStep_ = false;
        w.RunRoutines(WaitSpec::Kind::FixedUpdate);
    }
    // Drops the backlog when the limit is reached. Otherwise a slow frame would leave more steps
    // for the next one, making that slow as well.
    if (steps == 20) fixedAccumulator_ = 0;

    // Called again so that starts which became due during the fixed steps happen before RunUpdate.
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

    // Tested at the end of the frame, so frames = 0 still runs one. Passing exitCode_ back keeps a
    // code that an earlier Quit in this frame has set.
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
        // When time is measured, last is the start of this frame, so this is the time spent
        // working; the sleep then counts towards the next dt. With a fixed delta last never moves,
        // which does no harm because FrameWait returns 0.
        double wait = FrameWait(std::chrono::duration<double>(clock::now() - last).count());
        if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    }
    return exitCode_;
}

double Application::FrameWait(double frameSeconds) {
    int fps = Time::targetFrameRate();
    if (options_.headless || options_.fixedDelta > 0 || fps <= 0) return 0;
    // At 60 frames per second, a frame that took 0.010 s waits about 0.0067 s; one that took
    // longer than 1/60 s waits 0.
    return std::max(0.0, 1.0 / fps - frameSeconds);
}

// Only sets the flag that Run tests between frames, so the current frame still runs to its end.
// Once quitting, a further call skips the callbacks and just replaces the exit code.
void Application::Quit(int exitCode) {
    if (!quitting_) {
        for (Behaviour* b : std::vector<Behaviour*>(World::Get().updateList))
            if (b) World::Get().Guard(b, "OnApplicationQuit", [b] { b->OnApplicationQuit(); });
    }
    quitting_ = true;
    exitCode_ = exitCode;
}

// The hooks run first, while the scenes still exist. Registered hooks, the options and the focus
// state are all kept.
void Application::Shutdown() {
    RunHooks(FrameStage::Shutdown);
    SceneManager::Reset();
    Input::Reset();
    quitting_ = false;
    exitCode_ = 0;
    fixedAccumulator_ = 0;
}

}  // namespace engine
