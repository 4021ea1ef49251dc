/*
 * Plays vibration on game controllers through SDL, or records and logs the requests. Single pulses
 * go straight to the motors, while patterns go through VibrationPatternPlayer, which Update steps
 * with the frame time and which hands back the pulses that have begun. SDL ends each rumble by
 * itself after its duration, so the player tracks only starts. Controllers are looked up afresh
 * for each request, so plugging and unplugging needs no extra handling.
 */
#include "engine/platform/vibration.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/log.h"

namespace engine {

std::string PatternText(std::span<const std::int64_t> pattern) {
    std::string s = "[";
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (i) s += ", ";
        s += std::to_string(pattern[i]);
    }
    return s + "]";
}

// Copies the pattern, since the caller's span need not outlive this call.
void VibrationPatternPlayer::Start(std::span<const std::int64_t> pattern) {
    pattern_.assign(pattern.begin(), pattern.end());
    next_ = 0;
    elapsed_ = 0;
    entryStart_ = 0;
}

void VibrationPatternPlayer::Stop() {
    pattern_.clear();
    next_ = 0;
}

// With {0, 90, 100, 50}, Advance(0) returns {0, 90} and moves entryStart_ to 90. Advance(200) then
// passes the pause, over at 190, and returns {190, 50}. isPlaying() turns false at that point,
// although the last pulse has only just begun.
std::vector<VibrationPatternPlayer::Pulse> VibrationPatternPlayer::Advance(double ms) {
    std::vector<Pulse> out;
    // Time never runs backwards; a negative step counts as 0.
    elapsed_ += std::max(0.0, ms);
    while (next_ < pattern_.size() && entryStart_ <= elapsed_) {
        std::int64_t d = std::max<std::int64_t>(0, pattern_[next_]);
        bool pulse = next_ % 2 == 1;
        if (pulse && d > 0) out.push_back({static_cast<std::int64_t>(entryStart_), d});
        // A pulse is reported when it begins; a pause is passed once it is over.
        if (!pulse && entryStart_ + static_cast<double>(d) > elapsed_) break;
        entryStart_ += static_cast<double>(d);
        ++next_;
    }
    return out;
}

void RecordingVibration::Vibrate(std::int64_t milliseconds) {
    calls_.push_back({Call::Kind::Pulse, milliseconds, {}});
    if (log_) Log::Info("[Vibration] Pulse " + std::to_string(milliseconds) + " ms");
}

void RecordingVibration::VibratePattern(std::span<const std::int64_t> pattern) {
    calls_.push_back({Call::Kind::Pattern, 0, {pattern.begin(), pattern.end()}});
    if (log_) Log::Info("[Vibration] Pattern " + PatternText(pattern));
}

void RecordingVibration::Cancel() {
    calls_.push_back({Call::Kind::Cancel, 0, {}});
    if (log_) Log::Info("[Vibration] Cancel");
}

GamepadRumbleVibration::~GamepadRumbleVibration() {
    // Once the subsystem has quit, these pointers are stale and must not be closed.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER))
        for (auto* c : opened_) SDL_GameControllerClose(c);
}

void GamepadRumbleVibration::SetStrength(float s) { strength_ = std::clamp(s, 0.0f, 1.0f); }

std::vector<SDL_GameController*> GamepadRumbleVibration::Controllers() const {
    std::vector<SDL_GameController*> out;
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
        opened_.clear();  // the subsystem went down and took them along
        return out;
    }
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        // Finds a controller that is already open, here or by other code, so repeated calls don't
        // open it again and add it to opened_ twice.
        SDL_GameController* c = SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(i));
        if (!c) {
            // Not opened by the input layer yet: open it here, for rumble only.
            c = SDL_GameControllerOpen(i);
            if (c) opened_.push_back(c);
        }
        if (c && SDL_GameControllerHasRumble(c)) out.push_back(c);
    }
    return out;
}

bool GamepadRumbleVibration::hasVibrator() const { return !Controllers().empty(); }

void GamepadRumbleVibration::Rumble(std::int64_t milliseconds) {
    if (milliseconds <= 0) return;
    // The default strength of 0.8 gives 52428 of 65535.
    auto motor = static_cast<Uint16>(strength_ * 0xFFFF);
    // Capped at one minute before narrowing, so a huge 64-bit value can't wrap to a short one.
    auto ms = static_cast<Uint32>(std::min<std::int64_t>(milliseconds, 60000));
    for (auto* c : Controllers()) SDL_GameControllerRumble(c, motor, motor, ms);
}

void GamepadRumbleVibration::Vibrate(std::int64_t milliseconds) {
    // Otherwise a pattern still playing would replace this pulse at its next step.
    player_.Stop();
    Rumble(milliseconds);
}

void GamepadRumbleVibration::VibratePattern(std::span<const std::int64_t> pattern) {
    player_.Start(pattern);
    // A step of 0 ms starts a pulse that follows a zero pause at once instead of a frame later.
    for (const auto& p : player_.Advance(0)) Rumble(p.durationMs);
}

void GamepadRumbleVibration::Cancel() {
    // The player goes first, so no later Update restarts the motors.
    player_.Stop();
    for (auto* c : Controllers()) SDL_GameControllerRumble(c, 0, 0, 0);
}

void GamepadRumbleVibration::Update(float unscaledDt) {
    if (!player_.isPlaying()) return;
    // Seconds become milliseconds, 0.016 giving 16. If a long frame returns several pulses, each
    // replaces the one before and the last is felt.
    for (const auto& p : player_.Advance(static_cast<double>(unscaledDt) * 1000.0)) Rumble(p.durationMs);
}

}  // namespace engine
