/*
 * Checks small on-screen indicators in two ways: static functions are called directly with tables
 * of inputs, and live components are stepped frame by frame in a UI scene. A scene test typically
 * puts a label under the canvas, attaches the indicator, steps the engine and reads the label's
 * text or colour. The time scale, the clock source and the power supply folder are global state,
 * so a test that replaces one puts it back at its end.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/platform/device.h"
#include "foundation/ui/indicators/billboards.h"
#include "foundation/ui/indicators/indicators.h"
#include "foundation/ui/indicators/ping_pong_color.h"
#include "tests/foundation/ui/ui_fixture.h"
#include "tests/support/scratch_dir.h"

using namespace libtest;
using namespace ProjectHalcyra;

namespace {

// Compares channel by channel with a small tolerance, since the expected colours come from float
// interpolation; `what` names the failing case.
void ExpectColor(Color actual, Color expected, const std::string& what) {
    EXPECT_NEAR(actual.r, expected.r, 1e-4f) << what;
    EXPECT_NEAR(actual.g, expected.g, 1e-4f) << what;
    EXPECT_NEAR(actual.b, expected.b, 1e-4f) << what;
    EXPECT_NEAR(actual.a, expected.a, 1e-4f) << what;
}

}  // namespace

TEST(PingPong, SwingsFromStartToTargetAndBackInTwoOverFrequencySeconds) {
    // Alpha runs opposite to blue, so the swing must cover the alpha channel as well as the
    // colour.
    const Color start{1, 0, 0, 1}, target{0, 0, 1, 0};
    struct Case {
        double time;
        // The fraction of the way to the target. Time times 1.5 rises from 0 to 1 and falls back
        // over the next unit: 1 s gives 1.5, so 0.5 on the way down; 100/3 s gives 50, an even
        // number, so 0.
        float p;
    } cases[] = {{0, 0}, {1.0 / 3, 0.5f}, {2.0 / 3, 1}, {1, 0.5f}, {4.0 / 3, 0}, {2, 1}, {100.0 / 3, 0.0f}};
    for (const Case& c : cases)
        ExpectColor(PingPongColor::Evaluate(start, target, 1.5f, c.time), start + (target - start) * c.p,
                    "t=" + std::to_string(c.time));
}

class Indicators : public UITest {};

TEST_F(Indicators, PingPongColoursItsTargetInRealTimeAndLeavesItWhenOff) {
    engine::ui::Image* image = ImageAt(canvas->transform(), "Blink", 0, 0, 10, 10);
    Text* text = RectAt(canvas->transform(), "Label", 0, 0, 10, 10)->gameObject()->AddComponent<Text>();
    auto* outline = text->gameObject()->AddComponent<Outline>();
    auto make = [](GameObject* go, PingPongColor::ObjectType type) {
        // The object is switched off first so that the type and colours are in place when the
        // component is enabled.
        go->SetActive(false);
        auto* p = go->AddComponent<PingPongColor>();
        p->objectType = type;
        p->startColor = Color::black();
        p->targetColor = Color::white();
        go->SetActive(true);
        return p;
    };
    auto* onImage = make(image->gameObject(), PingPongColor::ObjectType::Image);
    make(text->gameObject(), PingPongColor::ObjectType::Text);
    auto* onOutline = make(text->gameObject(), PingPongColor::ObjectType::Outline);
    // The image and the text keep the default frequency. Here 0.5 s * 0.5 gives 0.25, which shows
    // that two components on one object run at their own pace.
    onOutline->frequency = 0.5f;

    Time::SetTimeScale(0);  // real time drives it
    Step(10, 0.05f);  // 0.5 s: three quarters of the way up at 1.5, a quarter at 0.5
    ExpectColor(image->color(), {0.75f, 0.75f, 0.75f, 1}, "image");
    EXPECT_NEAR(text->color().r, 0.75f, 1e-4f);
    EXPECT_NEAR(outline->effectColor().r, 0.25f, 1e-4f);

    onImage->SetEnabled(false);
    // Real time is now 0.65 s, and 0.65 * 1.5 = 0.975 for the text, which is still enabled.
    Step(3, 0.05f);
    EXPECT_NEAR(image->color().r, 0.75f, 1e-4f);  // left where it stood
    EXPECT_NEAR(text->color().r, 0.975f, 1e-4f);
    Time::SetTimeScale(1);
}

TEST_F(Indicators, FrameRateHistoryKeepsTheLastFiveOldestFirst) {
    auto* fps = GameObject::Create("Fps")->AddComponent<FpsCounter>();
    EXPECT_EQ(fps->GetLastFpsCount(), "");
    for (int v : {30, 29, 30}) fps->Record(v);
    EXPECT_EQ(fps->GetLastFpsCount(), "30 29 30 ");
    EXPECT_EQ(fps->GetCurrentFps(), "30");
    // Seven values have now been recorded, so the oldest two, 30 and 29, drop out. Each entry in
    // the string is followed by a space, the last one too.
    for (int v : {41, 42, 43, 44}) fps->Record(v);
    EXPECT_EQ(fps->GetLastFpsCount(), "30 41 42 43 44 ");
}

TEST_F(Indicators, FrameRateIsFramesPerRealSecondMeasuredEveryHalfSecondOfGameTime) {
    Text* label = RectAt(canvas->transform(), "FpsText", 0, 0, 100, 20)->gameObject()->AddComponent<Text>();
    GameObject* go = GameObject::Create("Fps");
    go->SetActive(false);
    auto* fps = go->AddComponent<FpsCounter>();
    fps->textComponent = label;
    go->SetActive(true);
    // 16 frames of 1/30 s last 0.53 s and 15 frames of 1/29 s last 0.52 s. Each run just passes
    // the half second, so each yields one sample.
    Step(16, 1.0f / 30);
    Step(15, 1.0f / 29);
    EXPECT_EQ(label->text(), "FPS: 29");
    EXPECT_EQ(fps->GetLastFpsCount(), "30 29 ");

    // While paused the measurement waits.
    Time::SetTimeScale(0);
    // About 1.67 s of real time, enough for three samples if real time set the interval.
    Step(100, 1.0f / 60);
    EXPECT_EQ(fps->GetLastFpsCount(), "30 29 ");
    Time::SetTimeScale(1);
}

TEST(ClockText, HourWithoutLeadingZeroAndTwoDigitMinutes) {
    struct Case {
        int hour, minute;
        const char* text;
    } cases[] = {{7, 9, "7:09"}, {14, 15, "14:15"}, {0, 0, "0:00"}, {23, 59, "23:59"}, {12, 5, "12:05"}};
    for (const Case& c : cases) EXPECT_EQ(SystemTimeIndicator::ClockText(c.hour, c.minute), c.text);
}

TEST_F(Indicators, ClockShowsTheLocalTimeEveryFrame) {
    auto saved = SystemTimeIndicator::clockSource;
    DateTime now;
    now.hour = 7;
    now.minute = 9;
    // The lambda holds a reference to the local `now`, so changing `now` changes the clock, and
    // the saved source must be restored before the test returns.
    SystemTimeIndicator::clockSource = [&] { return now; };
    Text* label = RectAt(canvas->transform(), "Clock", 0, 0, 100, 20)->gameObject()->AddComponent<Text>();
    auto* clock = label->gameObject()->AddComponent<SystemTimeIndicator>();
    clock->text = label;
    Step();
    EXPECT_EQ(label->text(), "7:09");
    now.hour = 14;
    now.minute = 15;
    Step();
    EXPECT_EQ(label->text(), "14:15");
    SystemTimeIndicator::clockSource = saved;
}

TEST(BatteryText, LevelTimesAHundredThenAPercentSign) {
    struct Case {
        float level;
        const char* text;
    } cases[] = {{-1, "-100%"}, {0.57f, "57%"}, {1, "100%"}, {0, "0%"}, {0.29f, "29%"}, {0.055f, "5.5%"}};
    for (const Case& c : cases) EXPECT_EQ(DeviceBatteryStatusIndicator::LevelText(c.level), c.text) << c.level;
}

TEST_F(Indicators, BatteryIndicatorReadsTheDevicesBatteries) {
    testing_support::ScratchDir root;
    // Points the battery lookup at an empty folder, so the result does not depend on the machine
    // running the test. With nothing found the level is -1, hence "-100%".
    SystemInfo::SetPowerSupplyRoot(root.str());
    Text* label = RectAt(canvas->transform(), "Battery", 0, 0, 100, 20)->gameObject()->AddComponent<Text>();
    auto* battery = label->gameObject()->AddComponent<DeviceBatteryStatusIndicator>();
    battery->text = label;
    Step();
    EXPECT_EQ(label->text(), "-100%");  // no battery

    std::filesystem::create_directories(root / "BAT0");
    // Each temporary stream closes at the end of its statement, so the files are complete before
    // the next frame reads them.
    std::ofstream(root / "BAT0" / "type") << "Battery\n";
    std::ofstream(root / "BAT0" / "capacity") << "57\n";
    Step();
    EXPECT_EQ(label->text(), "57%");
    SystemInfo::SetPowerSupplyRoot("/sys/class/power_supply");
}

TEST_F(Indicators, FixedRotateKeepsTheWorldRotationUnderATurningParent) {
    GameObject* parent = GameObject::Create("Hud");
    GameObject* child = GameObject::Create("Compass", parent->transform());
    child->AddComponent<PlayerUiElementFixedRotate>()->euler = {0, 0, 30};
    for (float yaw : {0.0f, 45.0f, 170.0f}) {
        // Turning the parent carries the child along, so the component has to set the world
        // rotation again in the following frame.
        parent->transform()->SetEulerAngles({10, yaw, 0});
        Step();
        EXPECT_NEAR(Quaternion::Angle(child->transform()->rotation(), Quaternion::Euler({0, 0, 30})), 0, 0.01f) << yaw;
    }
}
