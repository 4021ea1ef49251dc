// The health bar's change band: the slider jumps, the band animates after a
// delay at the change speed, in unscaled time.

#include <gtest/gtest.h>

#include "tests/game/ui/hud_fixture.h"

namespace hudtest {
namespace {

// Time assertions allow 0.03, which is three of these frames.
constexpr float kFrame = 0.01f;

// Builds a bar at 0.5 with its overlay and counts completions; the tests then call
// ChangeSliderValue and step frames by hand.
class ChangeSliderTest : public HudTest {
protected:
    // The base SetUp goes first because the bar is built under the inherited root. The overlay is
    // created with false, and the same-value test relies on it being inactive before any change.
    void SetUp() override {
        HudTest::SetUp();
        GameObject* bar = Rect(root, "SliderHP");
        slider = bar->AddComponent<uitest::Slider>();
        slider->SetValueWithoutNotify(from);
        change = bar->AddComponent<SliderWithVisualChanges>();
        change->targetSlider = slider;
        GameObject* overlay = Rect(bar, "VisualChanges", false);
        change->visualChangesObj = overlay;
        change->backgroundMaskImage = Filled(overlay, "BackMask");
        change->backgroundFilledImage = Filled(overlay, "BackFill");
        change->foregroundMaskImage = Filled(overlay, "ForeMask");
        change->foregroundFilledImage = Filled(overlay, "ForeFill");
        change->OnCompleteChangeEvent.AddListener([this] { ++completed; });
    }
    static uitest::Image* Filled(GameObject* parent, const std::string& name) {
        auto* img = Rect(parent, name)->AddComponent<uitest::Image>();
        img->SetType(uitest::Image::Type::Filled);
        return img;
    }
    // Seconds until the overlay hides, stepping kFrame at a time.
    float RunToEnd() {
        // The 5 second cap ends the loop when the overlay stays up, so such a run misses the
        // expected time instead of hanging.
        float t = 0;
        while (change->visualChangesObj->activeSelf() && t < 5) {
            Step(1, kFrame);
            t += kFrame;
        }
        return t;
    }

    // SetUp reads this before a test body runs, so a body that needs another start sets the slider
    // itself, as the loss test does with 0.8.
    float from = 0.5f;
    uitest::Slider* slider = nullptr;
    SliderWithVisualChanges* change = nullptr;
    int completed = 0;
};

TEST_F(ChangeSliderTest, AGainShowsItsBandAndTheFillGrowsIntoItAfterTheDelay) {
    change->ChangeSliderValue(0.8f);
    EXPECT_FLOAT_EQ(slider->value(), 0.8f);
    EXPECT_TRUE(change->visualChangesObj->activeSelf());
    EXPECT_EQ(change->backgroundFilledImage->color(), change->positiveColor);
    // Mask and fill grow from opposite ends. The fill covers 0.5 to 1, the mask cuts it off at
    // 0.8, and what stays visible is the band from 0.5 to 0.8.
    EXPECT_FLOAT_EQ(change->backgroundMaskImage->fillAmount(), 0.8f);
    EXPECT_EQ(change->backgroundMaskImage->fillOrigin(), 0);
    EXPECT_FLOAT_EQ(change->backgroundFilledImage->fillAmount(), 0.5f);  // (1 - 0.8) + (0.8 - 0.5)
    EXPECT_EQ(change->backgroundFilledImage->fillOrigin(), 1);
    EXPECT_FLOAT_EQ(change->foregroundFilledImage->fillAmount(), 0.5f);
    // 0.19 s is one frame short of the 0.2 s delay.
    Step(19, kFrame);
    EXPECT_FLOAT_EQ(change->foregroundFilledImage->fillAmount(), 0.5f) << "still in the delay";
    engine::Time::SetTimeScale(0);  // the bar moves while the game is paused too
    // RunToEnd counts from zero, so the time already stepped is added. The delay of 0.2 s plus 0.3
    // of fill at 0.5 per second makes 0.8 s.
    float t = 0.19f + RunToEnd();
    EXPECT_NEAR(t, 0.8f, 0.03f);
    EXPECT_FLOAT_EQ(change->foregroundFilledImage->fillAmount(), 0.8f);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(change->_positiveProcess);
}

TEST_F(ChangeSliderTest, ALossBandShrinksToTheNewValueInOneSecondAfterTheDelay) {
    slider->SetValueWithoutNotify(0.8f);
    change->ChangeSliderValue(0.3f);
    EXPECT_FLOAT_EQ(slider->value(), 0.3f);
    EXPECT_EQ(change->backgroundFilledImage->color(), change->negativeColor);
    // In a loss the front fill drops at once and the back fill moves: it holds 0.8, then shrinks
    // by 0.5 in one second, which with the delay makes 1.2 s.
    EXPECT_FLOAT_EQ(change->backgroundFilledImage->fillAmount(), 0.8f);
    EXPECT_FLOAT_EQ(change->foregroundFilledImage->fillAmount(), 0.3f);
    EXPECT_NEAR(RunToEnd(), 1.2f, 0.03f);
    EXPECT_FLOAT_EQ(change->backgroundFilledImage->fillAmount(), 0.3f);
    EXPECT_EQ(completed, 1);
}

TEST_F(ChangeSliderTest, TheSameValueAgainStartsNoAnimation) {
    change->ChangeSliderValue(0.5f);
    EXPECT_FALSE(change->visualChangesObj->activeSelf());
    EXPECT_FALSE(change->_positiveProcess || change->_negativeProcess);
}

TEST_F(ChangeSliderTest, ANewChangeRestartsFromTheSlidersValueAndStopsTheOther) {
    change->ChangeSliderValue(0.8f);
    // After 0.3 s the gain has moved for about 0.1 s, so its fill is near 0.55 when the next
    // change arrives.
    Step(30, kFrame);
    change->ChangeSliderValue(0.6f);
    EXPECT_TRUE(change->_negativeProcess);
    EXPECT_FALSE(change->_positiveProcess);
    // The band starts at the slider's 0.8, not at the half-grown fill. Losing 0.2 takes 0.4 s, or
    // 0.6 s with the delay, and the stopped gain adds no completion of its own.
    EXPECT_FLOAT_EQ(change->backgroundFilledImage->fillAmount(), 0.8f);
    EXPECT_NEAR(RunToEnd(), 0.6f, 0.03f);
    EXPECT_EQ(completed, 1);
}

}  // namespace
}  // namespace hudtest
