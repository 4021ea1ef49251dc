/*
 * Checks a recorder of vibration calls, a player that turns patterns into timed pulses, and a
 * device that sends pulses to a game controller. A pattern is a list of milliseconds that
 * alternates pause and pulse, beginning with a pause. Time moves only when a test passes it in, as
 * milliseconds to Advance and as seconds to Update. The controller tests attach a virtual SDL
 * joystick whose callback stores the strengths it receives, so no hardware is needed.
 */
#include "engine/platform/vibration.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/core/log.h"

using engine::VibrationPatternPlayer;
using Pattern = std::vector<std::int64_t>;

namespace {

TEST(RecordingVibration, RecordsAndLogsEachCall) {
    engine::Log::SetTerminalEnabled(false);
    engine::LogCapture cap;
    engine::RecordingVibration rec;
    const Pattern pattern = {0, 90, 100, 90, 100};
    rec.Vibrate(32);
    rec.VibratePattern(pattern);
    // An empty pattern is still a call, so it is recorded and logged like the others.
    rec.VibratePattern({});
    rec.Cancel();
    using K = engine::RecordingVibration::Call::Kind;
    ASSERT_EQ(rec.calls().size(), 4u);
    EXPECT_EQ(rec.calls()[0].kind, K::Pulse);
    EXPECT_EQ(rec.calls()[0].milliseconds, 32);
    EXPECT_EQ(rec.calls()[1].kind, K::Pattern);
    EXPECT_EQ(rec.calls()[1].pattern, pattern);
    EXPECT_TRUE(rec.calls()[2].pattern.empty());
    EXPECT_EQ(rec.calls()[3].kind, K::Cancel);
    // Comparing the whole list also proves that each call logs exactly one line, in the order of
    // the calls.
    EXPECT_EQ(cap.Texts(), (std::vector<std::string>{"[Vibration] Pulse 32 ms",
                                                     "[Vibration] Pattern [0, 90, 100, 90, 100]",
                                                     "[Vibration] Pattern []", "[Vibration] Cancel"}));
}

TEST(VibrationPatternPlayer, PulsesBeginAfterTheirPausesFrameByFrame) {
    struct Case {
        const char* what;
        Pattern pattern;
        std::vector<VibrationPatternPlayer::Pulse> pulses;  // start, duration
        double endsBy;                                      // ms after which nothing plays
    };
    // In the double pattern the first pulse runs from 0 to 90, and a pause of 100 puts the second
    // at 190. In {10, 0, -5, 30} the zero pulse is dropped and the negative pause counts as 0, so
    // one pulse starts at 10.
    const std::vector<Case> cases = {
        {"double pattern", {0, 90, 100, 90, 100}, {{0, 90}, {190, 90}}, 380},
        {"start delay", {250, 40}, {{250, 40}}, 290},
        {"no pulse, a zero pulse, a negative pause", {10, 0, -5, 30}, {{10, 30}}, 40},
        {"empty", {}, {}, 0},
        {"pause only", {100}, {}, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VibrationPatternPlayer p;
        p.Start(c.pattern);
        std::vector<VibrationPatternPlayer::Pulse> got;
        std::vector<double> seenAt;
        double t = 0;
        // Plays one frame and notes the time at its end for every pulse that the frame reports.
        auto take = [&](double ms) {
            t += ms;
            for (auto& pulse : p.Advance(ms)) {
                got.push_back(pulse);
                seenAt.push_back(t);
            }
        };
        // A frame of no length must already report a pulse that starts at 0. Without it that pulse
        // would first be seen at 16, which the upper bound below rejects.
        take(0);
        while (t < 1000) take(16);
        // Stops on a mismatch, because the loop indexes both lists with the same counter.
        ASSERT_EQ(got.size(), c.pulses.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].startMs, c.pulses[i].startMs);
            EXPECT_EQ(got[i].durationMs, c.pulses[i].durationMs);
            // Reported in the first frame that reaches its start.
            EXPECT_GE(seenAt[i], static_cast<double>(got[i].startMs));
            // With frames of 16 ms a pulse at 190 is missed by the frame ending at 176 and
            // reported at 192, below the limit of 206.
            EXPECT_LT(seenAt[i], static_cast<double>(got[i].startMs) + 16);
        }
        // More than 1000 ms have passed, well beyond the longest pattern, so trailing pauses must
        // have ended too.
        EXPECT_FALSE(p.isPlaying());
    }
}

TEST(VibrationPatternPlayer, StopEndsPlayback) {
    VibrationPatternPlayer p;
    const Pattern pattern = {100, 50, 100, 50};
    p.Start(pattern);
    EXPECT_TRUE(p.Advance(50).empty());
    p.Stop();
    EXPECT_FALSE(p.isPlaying());
    // These 500 ms would cover the pulses at 100 and 250 if the player were still running.
    EXPECT_TRUE(p.Advance(500).empty());
}

// A virtual SDL game controller whose rumble calls are recorded.
class GamepadRumbleTest : public ::testing::Test {
protected:
    struct Rumble {
        Uint16 low, high;
    };
    // SDL takes a plain function pointer, so this is static and gets the fixture through the user
    // pointer. Returning 0 tells SDL that the rumble succeeded.
    static int OnRumble(void* user, Uint16 low, Uint16 high) {
        static_cast<GamepadRumbleTest*>(user)->rumbles_.push_back({low, high});
        return 0;
    }
    void SetUp() override {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) GTEST_SKIP() << SDL_GetError();
        SDL_VirtualJoystickDesc desc;
        // Clears the fields and callbacks that are not set below, which would otherwise hold
        // random values.
        SDL_zero(desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Test Pad";
        desc.userdata = this;
        desc.Rumble = &OnRumble;
        // Returns the device index, or a negative number on failure, in which case the test is
        // skipped.
        index_ = SDL_JoystickAttachVirtualEx(&desc);
        if (index_ < 0) GTEST_SKIP() << SDL_GetError();
    }
    void TearDown() override {
        device_.reset();  // closes what it opened before the joystick goes
        // TearDown also runs after a skip in SetUp, when no joystick may have been attached and
        // the index is still -1.
        if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        SDL_Quit();
    }
    std::vector<Rumble> rumbles_;
    int index_ = -1;
    // Built with the fixture, before SetUp starts SDL and attaches the controller, so the device
    // has to find the controller later.
    std::unique_ptr<engine::GamepadRumbleVibration> device_ = std::make_unique<engine::GamepadRumbleVibration>();
};

TEST_F(GamepadRumbleTest, PulsesAndPatternsRumbleTheController) {
    auto& dev = *device_;
    ASSERT_TRUE(SDL_IsGameController(index_));
    EXPECT_TRUE(dev.hasVibrator());
    dev.SetStrength(0.5f);
    dev.Vibrate(100);
    ASSERT_EQ(rumbles_.size(), 1u);
    // Half of the 16-bit maximum is 65535 * 0.5 = 32767.5, cut to 32767, which is 0x7FFF. Both
    // motors get the same strength.
    EXPECT_EQ(rumbles_[0].low, 0x7FFF);
    EXPECT_EQ(rumbles_[0].high, 0x7FFF);
    dev.Vibrate(0);  // nothing to play
    EXPECT_EQ(rumbles_.size(), 1u);

    dev.Cancel();
    // Cancelling reaches the controller as a rumble of strength zero.
    ASSERT_EQ(rumbles_.size(), 2u);
    EXPECT_EQ(rumbles_.back().low, 0);
    EXPECT_EQ(rumbles_.back().high, 0);

    // SDL passes a rumble of unchanged strength on as a longer one, so the
    // timing of further pulses is the pattern player's (tested above).
    rumbles_.clear();
    const Pattern pattern = {100, 40};
    dev.VibratePattern(pattern);
    // The pattern opens with a pause of 100 ms, so starting it sends nothing yet.
    EXPECT_TRUE(rumbles_.empty());
    dev.Update(0.09f);
    EXPECT_TRUE(rumbles_.empty());
    dev.Update(0.02f);  // 110 ms: the pulse began at 100
    ASSERT_EQ(rumbles_.size(), 1u);
    EXPECT_EQ(rumbles_[0].low, 0x7FFF);
}

// Nothing is attached here, and the calls after the first check only have to return without a
// controller to act on.
TEST(GamepadRumble, WithoutControllersNothingVibrates) {
    engine::GamepadRumbleVibration dev;
    EXPECT_FALSE(dev.hasVibrator());
    dev.Vibrate(50);
    const Pattern pattern = {0, 50};
    dev.VibratePattern(pattern);
    dev.Update(0.1f);
    dev.Cancel();
}

}  // namespace
