#pragma once
// Game time (scaled by the time scale) and real time. The frame delta is
// capped at 1/3 s; fixed steps are 0.02 s of game time.

namespace engine {

class Time {
public:
    static float deltaTime() { return deltaTime_; }
    static float unscaledDeltaTime() { return unscaledDeltaTime_; }
    static float fixedDeltaTime() { return fixedDeltaTime_; }
    static void SetFixedDeltaTime(float s) { fixedDeltaTime_ = s; }
    static float timeScale() { return timeScale_; }
    static void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    static double timeAsDouble() { return time_; }
    static float time() { return static_cast<float>(time_); }
    static float unscaledTime() { return static_cast<float>(unscaledTime_); }
    static double unscaledTimeAsDouble() { return unscaledTime_; }
    static float realtimeSinceStartup() { return static_cast<float>(unscaledTime_); }
    static float timeSinceLevelLoad() { return static_cast<float>(time_ - levelLoadTime_); }
    static long long frameCount() { return frameCount_; }
    static bool inFixedTimeStep() { return inFixedStep_; }
    static constexpr float kMaxDelta = 1.0f / 3.0f;

    // Target frame rate of the main loop (-1: no cap); set at run time.
    static int targetFrameRate() { return targetFrameRate_; }
    static void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

private:
    friend class World;
    friend class Application;
    friend struct SceneAccess;
    static inline float deltaTime_ = 0;
    static inline float unscaledDeltaTime_ = 0;
    static inline float fixedDeltaTime_ = 0.02f;
    static inline float timeScale_ = 1;
    static inline double time_ = 0;
    static inline double unscaledTime_ = 0;
    static inline double levelLoadTime_ = 0;
    static inline long long frameCount_ = 0;
    static inline bool inFixedStep_ = false;
    static inline int targetFrameRate_ = -1;
};

}  // namespace engine
