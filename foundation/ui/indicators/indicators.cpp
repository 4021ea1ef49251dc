/*
 * Fills HUD labels with the frame rate, the battery level and the clock. The frame rate comes from
 * a coroutine started in OnEnable, which passes each measurement to Record; the other two rebuild
 * their text in Update from a replaceable source function. A missing label only skips the display,
 * so Record still updates fps and the history.
 */
#include "foundation/ui/indicators/indicators.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/platform/device.h"
#include "engine/ui/text.h"

YUVO_REGISTER(ProjectHalcyra::FpsCounter) {
    type.Field("textComponent", &FpsCounter::textComponent).Field("frequency", &FpsCounter::frequency);
}

YUVO_REGISTER(ProjectHalcyra::DeviceBatteryStatusIndicator) { type.Field("text", &DeviceBatteryStatusIndicator::text); }

YUVO_REGISTER(ProjectHalcyra::SystemTimeIndicator) { type.Field("text", &SystemTimeIndicator::text); }

namespace ProjectHalcyra {

// ---- FpsCounter ----

std::string FpsCounter::GetCurrentFps() const { return std::to_string(fps); }

std::string FpsCounter::GetLastFpsCount() const {
    std::string out;
    for (int v : lastFps) out += std::to_string(v) + " ";
    return out;
}

void FpsCounter::Record(int framesPerSecond) {
    fps = framesPerSecond;
    if (auto* t = textComponent.get()) t->SetText("FPS: " + std::to_string(fps));
    // Added before trimming, so a sixth value pushes out the oldest and five remain.
    lastFps.push_back(fps);
    while (lastFps.size() > kHistory) lastFps.pop_front();
}

void FpsCounter::OnEnable() { StartCoroutine(Measure()); }

engine::Routine FpsCounter::Measure() {
    for (;;) {
        // Frame count and clock are both read before the wait, so they cover the same interval.
        const long long frames = engine::Time::frameCount();
        const double since = engine::Time::unscaledTimeAsDouble();
        co_await engine::WaitForSeconds(frequency);
        // The wait follows game time but the divisor is real time, so slow motion does not distort
        // the rate: 30 frames in 0.5 real seconds record 60.
        const double seconds = engine::Time::unscaledTimeAsDouble() - since;
        if (seconds <= 0) continue;  // no real time passed: nothing to measure
        Record(static_cast<int>(std::nearbyint(static_cast<double>(engine::Time::frameCount() - frames) / seconds)));
    }
}

// ---- DeviceBatteryStatusIndicator ----

std::function<float()> DeviceBatteryStatusIndicator::levelSource = [] { return engine::SystemInfo::BatteryLevel(); };

std::string DeviceBatteryStatusIndicator::LevelText(float level) { return engine::text::FormatFloat(level * 100) + "%"; }

void DeviceBatteryStatusIndicator::Update() {
    // A cleared source counts as -1, the same value as having no battery.
    const float level = levelSource ? levelSource() : -1;
    if (auto* t = text.get()) t->SetText(LevelText(level));
}

// ---- SystemTimeIndicator ----

std::function<engine::DateTime()> SystemTimeIndicator::clockSource = [] { return engine::DateTime::Now(); };

std::string SystemTimeIndicator::ClockText(int hour, int minute) {
    std::string m = std::to_string(minute);
    // Pads a single digit, so hour 9 and minute 5 read "9:05".
    if (m.size() < 2) m.insert(0, "0");
    return std::to_string(hour) + ":" + m;
}

void SystemTimeIndicator::Update() {
    // Without a source the label keeps its last text.
    if (!clockSource) return;
    const engine::DateTime now = clockSource();
    if (auto* t = text.get()) t->SetText(ClockText(now.hour, now.minute));
}

}  // namespace ProjectHalcyra
