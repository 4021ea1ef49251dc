#pragma once
// The main loop. One frame: input, fixed steps (physics and trigger
// callbacks), Update, routines, LateUpdate, delayed calls, end-of-frame
// destruction, UI layout, render, end-of-frame routines.
//
// Engine modules plug into the frame through hooks so that the core knows
// nothing of them.

#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class FrameStage {
    Input,        // poll devices, feed engine/input
    FixedStep,    // after FixedUpdate of behaviours, once per fixed step: physics
    Update,       // after routines (audio, net polling)
    LateUpdate,   // after LateUpdate of behaviours
    UILayout,     // after destruction
    Render,
    EndOfFrame,   // after end-of-frame routines
    Shutdown,
};

struct AppOptions {
    bool headless = false;
    std::string dataDir;        // empty: the XDG folders
    std::string firstScene;     // empty: the game's start-up scene
    std::string scriptFile;
    long long frames = -1;      // quit after this many frames (-1: never)
    float fixedDelta = 0;       // > 0: every frame advances exactly this much
    std::vector<std::string> args;
};

class Application {
public:
    // What the command line asks for besides running.
    enum class StartAction { Run, Help, Version };
    // Parses the program's options (without the program name). Valued options
    // take "--name VALUE" or "--name=VALUE". Returns false, with a message in
    // error, on a bad one.
    static bool ParseOptions(const std::vector<std::string>& args, AppOptions& out, std::string& error,
                             StartAction& action);
    static std::string Usage();

    static void Init(const AppOptions& options);
    // One frame of dt real seconds (capped at 1/3 s of game time).
    static void Step(float dt);
    // Runs frames until Quit; returns the exit code.
    static int Run();
    // How long Run waits after a frame that took frameSeconds, to keep
    // Time::targetFrameRate (read each frame, so it can change at run time):
    // 0 without a cap, headless or with a fixed frame delta.
    static double FrameWait(double frameSeconds);
    static void Quit(int exitCode = 0);
    static bool isQuitting() { return quitting_; }
    static int exitCode() { return exitCode_; }
    static const AppOptions& options() { return options_; }
    static bool isHeadless() { return options_.headless; }
    static bool isFocused() { return focused_; }
    static void SetFocused(bool f);
    static std::string version();      // "1.3.0_57"
    static std::string productName();  // "Yuvo"

    static int AddHook(FrameStage stage, std::function<void()> fn);
    static void RemoveHook(int id);
    // Tears the world down (tests): unloads every scene, clears hooks' state.
    static void Shutdown();

private:
    static void RunHooks(FrameStage stage);
    static inline AppOptions options_;
    static inline bool quitting_ = false;
    static inline int exitCode_ = 0;
    static inline bool focused_ = true;
    static inline double fixedAccumulator_ = 0;
};

}  // namespace engine
