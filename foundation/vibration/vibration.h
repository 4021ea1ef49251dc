#pragma once
// Short vibrations for touch feedback, hits and scripted moments: five pulse
// presets, double and triple patterns of three strengths, a custom pulse and
// a custom pattern. One flag switches them all off; one offset in
// milliseconds, set by the player, lengthens or shortens every pulse (never a
// pause). A pulse that the offset brings below zero is sent as 0.
//
// Patterns alternate pause, pulse, pause, pulse ..., starting with a pause,
// and play once. Every static operation acts on the single instance and does
// nothing without one.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/single_instance.h"
#include "engine/platform/vibration.h"

namespace ProjectHalcyra {

// The device behind the vibrations: the desktop back end (gamepad rumble with
// a window, a silent recorder headless) unless one was set.
class VibrationBridge {
public:
    static void CallVibrate(std::int64_t milliseconds);
    static void CallVibratePattern(std::span<const std::int64_t> pattern);
    static void StopVibrate();

    static engine::VibrationDevice& Device();
    static void SetDevice(std::unique_ptr<engine::VibrationDevice> device);
};

class Vibration : public engine::Behaviour, public engine::SingleInstance<Vibration> {
    YUVO_COMPONENT(Vibration, engine::Behaviour)
public:
    static constexpr const char* kEnabledKey = "vibration_enabled";
    static constexpr const char* kPowerKey = "vibration_power";

    // Pulse lengths of the presets, in milliseconds.
    static constexpr std::int64_t kVeryLight = 13;
    static constexpr std::int64_t kLight = 22;
    static constexpr std::int64_t kMedium = 55;
    static constexpr std::int64_t kHeavy = 80;
    static constexpr std::int64_t kVeryHeavy = 105;

    bool isWork = true;
    std::int64_t strengthModificator = 0;  // milliseconds added to every pulse

    static void SetWork(bool value);
    static void SetStrengthModificator(std::int64_t value);
    // "vibration_enabled" (on only when 1, default 1) and "vibration_power"
    // (the offset, default 0), as the settings store them.
    static void ApplyPreferences();

    static void VeryLightVibrate();
    static void LightVibrate();
    static void MediumVibrate();
    static void HeavyVibrate();
    static void VeryHeavyVibrate();
    static void DoubleLightVibrate(std::int64_t delayTime, std::int64_t startDelay);
    static void DoubleMediumVibrate(std::int64_t delayTime, std::int64_t startDelay);
    static void DoubleHeabyVibrate(std::int64_t delayTime, std::int64_t startDelay);
    static void TripleLightVibrate(std::int64_t delayTime, std::int64_t startDelay);
    static void TripleMediumVibrate(std::int64_t delayTime, std::int64_t startDelay);
    static void TripleHeayVibrate(std::int64_t delayTime, std::int64_t startDelay);
    static void CustomVibrate(std::int64_t value);
    // The caller's pattern is left as it is.
    static void CustomVibratePattern(std::span<const std::int64_t> pattern);

    // The arithmetic, without a device.
    static std::int64_t Pulse(std::int64_t length, std::int64_t offset);
    // [startDelay, p, delay, p, delay (, p, delay)] with p = Pulse(preset, offset).
    static std::vector<std::int64_t> RepeatPattern(int pulses, std::int64_t preset, std::int64_t offset,
                                                   std::int64_t delayTime, std::int64_t startDelay);
    // The offset added to the odd entries (the pulses); the pauses copied.
    static std::vector<std::int64_t> OffsetPattern(std::span<const std::int64_t> pattern, std::int64_t offset);

    void Update() override;

private:
    static Vibration* Working();
    static void Single(std::int64_t preset);
    static void Repeat(int pulses, std::int64_t preset, std::int64_t delayTime, std::int64_t startDelay);
};

}  // namespace ProjectHalcyra
