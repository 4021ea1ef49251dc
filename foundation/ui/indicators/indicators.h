#pragma once
// Read-outs for the HUD: the frame rate, the battery level and the clock.

#include <deque>
#include <functional>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/io/text_forms.h"

namespace engine::ui {
class Text;
}

namespace ProjectHalcyra {

// Every `frequency` seconds of game time: frames per real second since the
// last measurement, rounded (halves to even), shown as "FPS: N" and kept in a
// history of the last five. Waits while game time is stopped.
class FpsCounter : public engine::Behaviour {
    YUVO_COMPONENT(FpsCounter, engine::Behaviour)
public:
    static constexpr std::size_t kHistory = 5;

    engine::Ref<engine::ui::Text> textComponent;
    float frequency = 0.5f;
    int fps = 0;
    std::deque<int> lastFps;

    // fps as decimal text.
    std::string GetCurrentFps() const;
    // The history, oldest first, each value followed by one blank; "" when empty.
    std::string GetLastFpsCount() const;
    // One measurement: adds it to the history and shows it.
    void Record(int framesPerSecond);

    void OnEnable() override;

private:
    engine::Routine Measure();
};

// The battery level times 100 in the float text form, then "%"; -100% when
// there is no battery. Read every frame.
class DeviceBatteryStatusIndicator : public engine::Behaviour {
    YUVO_COMPONENT(DeviceBatteryStatusIndicator, engine::Behaviour)
public:
    engine::Ref<engine::ui::Text> text;

    // 0..1, or -1 without a battery (the device's report unless replaced).
    static std::function<float()> levelSource;
    static std::string LevelText(float level);

    void Update() override;
};

// The local time as "H:MM" (hour without a leading zero).
class SystemTimeIndicator : public engine::Behaviour {
    YUVO_COMPONENT(SystemTimeIndicator, engine::Behaviour)
public:
    engine::Ref<engine::ui::Text> text;

    // The local date and time (the system clock unless replaced).
    static std::function<engine::DateTime()> clockSource;
    static std::string ClockText(int hour, int minute);

    void Update() override;
};

}  // namespace ProjectHalcyra
