/*
 * Checks which pulses and patterns the static vibration calls send through the bridge to a
 * recording device. Each call depends on a live Vibration component, which holds the on/off switch
 * and a strength offset in milliseconds that is added to pulses but not to pauses. The tests
 * compare the exact millisecond lists the device received, then cover switching off, a destroyed
 * component and settings loaded from stored preferences.
 */
#include "foundation/vibration/vibration.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/game_object.h"
#include "engine/io/prefs.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/scratch_dir.h"

using ProjectHalcyra::Vibration;
using ProjectHalcyra::VibrationBridge;
using Call = engine::RecordingVibration::Call;
using Pattern = std::vector<std::int64_t>;

namespace {

class VibrationTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto d = std::make_unique<engine::RecordingVibration>(false);
        // The bridge takes ownership on the next line. This raw pointer is kept for reading the
        // record and is valid only until TearDown replaces the device.
        device = d.get();
        VibrationBridge::SetDevice(std::move(d));
        vibration = engine::GameObject::Create("Vibration")->AddComponent<Vibration>();
    }
    void TearDown() override {
        EngineTest::TearDown();
        VibrationBridge::SetDevice(nullptr);
    }
    // What the device received from one call, as a pattern ({ms} for a pulse).
    Pattern Sent(const std::function<void()>& call) {
        device->Clear();
        call();
        // Stands for no call or more than one. It keeps silence apart from an empty pattern, which
        // a device can really receive and which comes back as {}.
        if (device->calls().size() != 1) return {-999};
        const Call& c = device->calls()[0];
        return c.kind == Call::Kind::Pulse ? Pattern{c.milliseconds} : c.pattern;
    }
    engine::RecordingVibration* device = nullptr;
    Vibration* vibration = nullptr;
};

TEST_F(VibrationTest, PresetsAndPatternsWithTheStrengthOffset) {
    // Without an offset the pulses last 13, 22, 55, 80 and 105 ms from very light to very heavy.
    // The double and triple calls take the pause, then the initial wait: double heavy with (100,
    // 0) and offset 10 sends wait 0, then 80 + 10 = 90 and pause 100, twice.
    struct Case {
        const char* what;
        std::int64_t offset;
        std::function<void()> call;
        Pattern sent;
    } cases[] = {
        {"very light", 0, [] { Vibration::VeryLightVibrate(); }, {13}},
        {"light", 10, [] { Vibration::LightVibrate(); }, {32}},
        {"medium", 10, [] { Vibration::MediumVibrate(); }, {65}},
        {"heavy", -5, [] { Vibration::HeavyVibrate(); }, {75}},
        {"very heavy", 0, [] { Vibration::VeryHeavyVibrate(); }, {105}},
        {"custom", 7, [] { Vibration::CustomVibrate(200); }, {207}},
        {"double heavy", 10, [] { Vibration::DoubleHeabyVibrate(100, 0); }, {0, 90, 100, 90, 100}},
        {"double light", 0, [] { Vibration::DoubleLightVibrate(50, 30); }, {30, 22, 50, 22, 50}},
        {"double medium", 5, [] { Vibration::DoubleMediumVibrate(40, 10); }, {10, 60, 40, 60, 40}},
        {"triple light", 0, [] { Vibration::TripleLightVibrate(60, 0); }, {0, 22, 60, 22, 60, 22, 60}},
        {"triple medium", -15, [] { Vibration::TripleMediumVibrate(60, 5); }, {5, 40, 60, 40, 60, 40, 60}},
        {"triple heavy", 20, [] { Vibration::TripleHeayVibrate(80, 0); }, {0, 100, 80, 100, 80, 100, 80}},
        // An offset below the pulse's length clamps the pulse, never the pauses.
        {"light clamped", -30, [] { Vibration::LightVibrate(); }, {0}},
        {"double light clamped", -30, [] { Vibration::DoubleLightVibrate(100, 20); }, {20, 0, 100, 0, 100}},
        {"custom clamped", -300, [] { Vibration::CustomVibrate(200); }, {0}},
    };
    for (const auto& c : cases) {
        // The offset persists between calls, so each case sets its own.
        Vibration::SetStrengthModificator(c.offset);
        EXPECT_EQ(Sent(c.call), c.sent) << c.what;
    }
}

TEST_F(VibrationTest, CustomPatternsOffsetThePulsesOnlyAndLeaveTheCallersListAlone) {
    // Entries alternate between wait and pulse, starting with a wait, so only odd positions get
    // the offset. A lone {200} is just a wait and stays as it is, and an offset of -60 brings a 50
    // ms pulse to 0, not to -10. An empty list is still sent on.
    struct Case {
        Pattern in;
        std::int64_t offset;
        Pattern sent;
    } cases[] = {{{0, 50, 100, 50}, 5, {0, 55, 100, 55}},
                 {{}, 5, {}},
                 {{200}, 5, {200}},
                 {{0, 50, 100}, -60, {0, 0, 100}},
                 {{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150, 160},
                  1,
                  {10, 21, 30, 41, 50, 61, 70, 81, 90, 101, 110, 121, 130, 141, 150, 161}}};
    for (const auto& c : cases) {
        // Passed as a separate copy, so that a change made to the caller's list would show against
        // c.in.
        Pattern caller = c.in;
        Vibration::SetStrengthModificator(c.offset);
        EXPECT_EQ(Sent([&] { Vibration::CustomVibratePattern(caller); }), c.sent);
        EXPECT_EQ(caller, c.in);
    }
}

TEST_F(VibrationTest, SwitchedOffOrAbsentNothingReachesTheDevice) {
    Vibration::SetWork(false);
    Vibration::LightVibrate();
    Vibration::DoubleHeabyVibrate(100, 0);
    Vibration::TripleLightVibrate(10, 0);
    Vibration::CustomVibrate(40);
    Vibration::CustomVibratePattern(Pattern{0, 10});
    EXPECT_TRUE(device->calls().empty());
    Vibration::SetWork(true);
    Vibration::LightVibrate();
    EXPECT_EQ(device->calls().size(), 1u);

    // With the component gone, the static calls must still be harmless to make: switching on and
    // vibrating simply have no effect.
    engine::DestroyImmediate(vibration->gameObject());
    EXPECT_EQ(Vibration::Instance(), nullptr);
    device->Clear();
    Vibration::SetWork(true);
    Vibration::HeavyVibrate();
    EXPECT_TRUE(device->calls().empty());
}

TEST_F(VibrationTest, StoredSettingsSwitchAndLengthen) {
    testing_support::ScratchDir dir;
    // Points the preferences at a scratch file, so stored settings outside the test are neither
    // read nor changed.
    engine::PlayerPrefs::UseFile(dir / "prefs.json");
    // Only a stored 1 or a missing key switches vibration on; 2 counts as off, just like 0. The
    // stored power becomes the strength offset, so a light pulse of 22 ms with power 15 lasts 37.
    // The -999 is the mark for nothing sent.
    struct Case {
        int enabled;  // -1: not stored
        int power;
        bool on;
        Pattern sent;
    } cases[] = {{-1, 0, true, {22}}, {1, 15, true, {37}}, {0, 15, false, {-999}}, {2, 0, false, {-999}}};
    for (const auto& c : cases) {
        if (c.enabled < 0)
            engine::PlayerPrefs::DeleteKey("vibration_enabled");
        else
            engine::PlayerPrefs::SetInt("vibration_enabled", c.enabled);
        engine::PlayerPrefs::SetInt("vibration_power", c.power);
        Vibration::ApplyPreferences();
        EXPECT_EQ(vibration->isWork, c.on) << c.enabled;
        EXPECT_EQ(Sent([] { Vibration::LightVibrate(); }), c.sent) << c.enabled;
    }
    // Lets go of the file before the scratch directory leaves scope.
    engine::PlayerPrefs::UseFile({});
}

}  // namespace
