#pragma once
// Vibration: single pulses and pause/pulse patterns played once. Patterns
// alternate pause, pulse, pause, pulse ... in milliseconds, starting with a
// pause. Pulses of 0 ms or less are skipped; negative pauses count as 0.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct _SDL_GameController;

namespace engine {

class VibrationDevice {
public:
    virtual ~VibrationDevice() = default;
    virtual bool hasVibrator() const = 0;
    virtual void Vibrate(std::int64_t milliseconds) = 0;
    virtual void VibratePattern(std::span<const std::int64_t> pattern) = 0;
    virtual void Cancel() = 0;
    // Real (unscaled) seconds of the frame; devices that play patterns
    // themselves step them here.
    virtual void Update(float unscaledDt) { (void)unscaledDt; }
};

// Steps a pattern in time and reports each pulse when it begins.
class VibrationPatternPlayer {
public:
    struct Pulse {
        std::int64_t startMs;
        std::int64_t durationMs;
    };
    void Start(std::span<const std::int64_t> pattern);
    void Stop();
    // Advances by `ms` and returns the pulses that began meanwhile.
    std::vector<Pulse> Advance(double ms);
    bool isPlaying() const { return next_ < pattern_.size(); }

private:
    std::vector<std::int64_t> pattern_;
    std::size_t next_ = 0;    // next entry to pass
    double elapsed_ = 0;      // ms since start
    double entryStart_ = 0;   // ms at which entry next_ begins
};

// Records every call (and logs it as "[Vibration] ..."): the desktop stand-in
// when nothing can vibrate, and the sink of tests.
class RecordingVibration : public VibrationDevice {
public:
    struct Call {
        enum class Kind { Pulse, Pattern, Cancel } kind;
        std::int64_t milliseconds = 0;        // Pulse
        std::vector<std::int64_t> pattern;    // Pattern
    };
    explicit RecordingVibration(bool logCalls = true) : log_(logCalls) {}
    bool hasVibrator() const override { return true; }
    void Vibrate(std::int64_t milliseconds) override;
    void VibratePattern(std::span<const std::int64_t> pattern) override;
    void Cancel() override;
    const std::vector<Call>& calls() const { return calls_; }
    void Clear() { calls_.clear(); }

private:
    bool log_;
    std::vector<Call> calls_;
};

// Rumble of the attached game controllers (SDL). Without the game-controller
// subsystem or a controller that rumbles, nothing vibrates.
class GamepadRumbleVibration : public VibrationDevice {
public:
    GamepadRumbleVibration() = default;
    ~GamepadRumbleVibration() override;
    GamepadRumbleVibration(const GamepadRumbleVibration&) = delete;
    GamepadRumbleVibration& operator=(const GamepadRumbleVibration&) = delete;

    void SetStrength(float s);  // 0..1 of both motors, 0.8 by default
    bool hasVibrator() const override;
    void Vibrate(std::int64_t milliseconds) override;
    void VibratePattern(std::span<const std::int64_t> pattern) override;
    void Cancel() override;
    void Update(float unscaledDt) override;

private:
    std::vector<_SDL_GameController*> Controllers() const;
    void Rumble(std::int64_t milliseconds);
    float strength_ = 0.8f;
    VibrationPatternPlayer player_;
    mutable std::vector<_SDL_GameController*> opened_;  // opened here, closed at the end
};

std::string PatternText(std::span<const std::int64_t> pattern);  // "[0, 90, 100]"

}  // namespace engine
