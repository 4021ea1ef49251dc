/*
 * Plays presets and custom patterns as millisecond pulses on one process-wide vibration device.
 * The static calls on Vibration look up the single component, stop there if it is missing or
 * switched off, add its strength offset to the pulses and pass the result to VibrationBridge. The
 * bridge builds a device at the first need unless SetDevice supplied one, and the component's
 * Update moves that device forward in time.
 */
#include "foundation/vibration/vibration.h"

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/io/prefs.h"

namespace ProjectHalcyra {

namespace {
std::unique_ptr<engine::VibrationDevice>& DeviceSlot() {
    static std::unique_ptr<engine::VibrationDevice> device;
    return device;
}

}  // namespace

// ---- device

engine::VibrationDevice& VibrationBridge::Device() {
    auto& d = DeviceSlot();
    // Built on first use, so SetDevice called earlier means that no default device is created at
    // all.
    if (!d) {
        if (engine::Application::isHeadless())
            d = std::make_unique<engine::RecordingVibration>(false);
        else
            d = std::make_unique<engine::GamepadRumbleVibration>();
    }
    return *d;
}

// The slot owns the device: the previous one is destroyed here, and a null argument makes the next
// Device() call build the default again.
void VibrationBridge::SetDevice(std::unique_ptr<engine::VibrationDevice> device) { DeviceSlot() = std::move(device); }

void VibrationBridge::CallVibrate(std::int64_t milliseconds) { Device().Vibrate(milliseconds); }

void VibrationBridge::CallVibratePattern(std::span<const std::int64_t> pattern) { Device().VibratePattern(pattern); }

void VibrationBridge::StopVibrate() { Device().Cancel(); }

// ---- component

Vibration* Vibration::Working() {
    Vibration* v = Instance();
    return v && v->isWork ? v : nullptr;
}

// Gates later calls only; a vibration already handed to the device is ended by
// VibrationBridge::StopVibrate().
void Vibration::SetWork(bool value) {
    if (Vibration* v = Instance()) v->isWork = value;
}

void Vibration::SetStrengthModificator(std::int64_t value) {
    if (Vibration* v = Instance()) v->strengthModificator = value;
}

void Vibration::ApplyPreferences() {
    SetWork(engine::PlayerPrefs::GetInt(kEnabledKey, 1) == 1);
    SetStrengthModificator(engine::PlayerPrefs::GetInt(kPowerKey, 0));
}

std::int64_t Vibration::Pulse(std::int64_t length, std::int64_t offset) {
    // A length of 13 with an offset of -20 gives -7, which becomes 0.
    std::int64_t p = length + offset;
    return p < 0 ? 0 : p;
}

std::vector<std::int64_t> Vibration::RepeatPattern(int pulses, std::int64_t preset, std::int64_t offset,
                                                   std::int64_t delayTime, std::int64_t startDelay) {
    // Two pulses with preset 22, offset 5, delay 40 and start delay 0 give [0, 27, 40, 27, 40];
    // zero pulses leave just the start delay.
    std::vector<std::int64_t> out{startDelay};
    for (int i = 0; i < pulses; ++i) {
        out.push_back(Pulse(preset, offset));
        out.push_back(delayTime);
    }
    return out;
}

std::vector<std::int64_t> Vibration::OffsetPattern(std::span<const std::int64_t> pattern, std::int64_t offset) {
    std::vector<std::int64_t> out(pattern.begin(), pattern.end());
    // Starts at 1 because entry 0 is a pause: {0, 50, 30, 10} with offset -20 becomes {0, 30, 30,
    // 0}. An empty pattern stays empty.
    for (std::size_t i = 1; i < out.size(); i += 2) out[i] = Pulse(out[i], offset);
    return out;
}

void Vibration::Single(std::int64_t preset) {
    if (Vibration* v = Working()) VibrationBridge::CallVibrate(Pulse(preset, v->strengthModificator));
}

void Vibration::Repeat(int pulses, std::int64_t preset, std::int64_t delayTime, std::int64_t startDelay) {
    if (Vibration* v = Working())
        VibrationBridge::CallVibratePattern(RepeatPattern(pulses, preset, v->strengthModificator, delayTime, startDelay));
}

void Vibration::VeryLightVibrate() { Single(kVeryLight); }
void Vibration::LightVibrate() { Single(kLight); }
void Vibration::MediumVibrate() { Single(kMedium); }
void Vibration::HeavyVibrate() { Single(kHeavy); }
void Vibration::VeryHeavyVibrate() { Single(kVeryHeavy); }
void Vibration::CustomVibrate(std::int64_t value) { Single(value); }

void Vibration::DoubleLightVibrate(std::int64_t d, std::int64_t s) { Repeat(2, kLight, d, s); }
void Vibration::DoubleMediumVibrate(std::int64_t d, std::int64_t s) { Repeat(2, kMedium, d, s); }
void Vibration::DoubleHeabyVibrate(std::int64_t d, std::int64_t s) { Repeat(2, kHeavy, d, s); }
void Vibration::TripleLightVibrate(std::int64_t d, std::int64_t s) { Repeat(3, kLight, d, s); }
void Vibration::TripleMediumVibrate(std::int64_t d, std::int64_t s) { Repeat(3, kMedium, d, s); }
void Vibration::TripleHeayVibrate(std::int64_t d, std::int64_t s) { Repeat(3, kHeavy, d, s); }

void Vibration::CustomVibratePattern(std::span<const std::int64_t> pattern) {
    if (Vibration* v = Working()) VibrationBridge::CallVibratePattern(OffsetPattern(pattern, v->strengthModificator));
}

void Vibration::Update() {
    // Asks the slot rather than Device(), so a frame passing without any vibration does not create
    // a device.
    if (DeviceSlot()) DeviceSlot()->Update(engine::Time::unscaledDeltaTime());
}

}  // namespace ProjectHalcyra

YUVO_REGISTER(ProjectHalcyra::Vibration) { type.Field("isWork", &ProjectHalcyra::Vibration::isWork); }
