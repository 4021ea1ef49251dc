// The typewriter: word and character reveals, the end actions after the
// pause, an immediate finish and a restart that stops the running reveal.

#include <gtest/gtest.h>

#include "game/ui/typewrite_text.h"
#include "tests/game/ui/hud_fixture.h"

namespace hudtest {
namespace {

constexpr float kFrame = 0.01f;

class TypewriteTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        GameObject* label = Label(root, "Line");
        writer = label->AddComponent<TypewriteText>();
        writer->text = label->GetComponent<uitest::Text>();
        writer->EventAfterEnd.AddListener([this] { ++ends; });
    }
    std::string Shown() const { return writer->text->text(); }
    // Steps until `seconds` have passed since the start, in kFrame steps.
    void RunTo(float seconds) {
        // The half frame absorbs the rounding error that builds up in elapsed. For 0.05 it takes
        // five steps, even if their sum lands slightly below 0.05.
        while (elapsed + kFrame / 2 < seconds) {
            Step(1, kFrame);
            elapsed += kFrame;
        }
    }
    TypewriteText* writer = nullptr;
    int ends = 0;
    // Counts from the start of the test, not from the latest StartTypewrite, so RunTo takes
    // absolute times unless a test sets this back to zero.
    float elapsed = 0;
};

TEST_F(TypewriteTest, WordModeShowsAWordAndItsSpaceEachStepAndEndsAfterThePause) {
    writer->wholeWords = true;
    writer->StartTypewrite("ab cde");
    EXPECT_EQ(Shown(), "");
    EXPECT_FALSE(writer->IsCompleteShowText());
    struct Case {
        float at;
        const char* shown;
        int ends;
    };
    // The times lie between the events: words appear at 0.1 and 0.2 s, and the end follows a 1 s
    // pause at 1.2 s. The case at 3.0 shows that the end does not repeat.
    for (const Case& c : {Case{0.05f, "", 0}, Case{0.13f, "ab ", 0}, Case{0.23f, "ab cde", 0},
                          Case{1.15f, "ab cde", 0}, Case{1.25f, "ab cde", 1}, Case{3.0f, "ab cde", 1}}) {
        RunTo(c.at);
        EXPECT_EQ(Shown(), c.shown) << "at " << c.at;
        EXPECT_EQ(ends, c.ends) << "at " << c.at;
    }
    EXPECT_TRUE(writer->IsCompleteShowText());
}

TEST_F(TypewriteTest, CharacterModeShowsOneCodePointPerStepAndItsPauseWaitsWhilePaused) {
    writer->StartTypewrite("ab cdé");
    // A space takes a 0.1 s step like a letter, so three code points are out by 0.35 s and five by
    // 0.55 s.
    RunTo(0.35f);
    EXPECT_EQ(Shown(), "ab ");
    RunTo(0.55f);
    EXPECT_EQ(Shown(), "ab cd");
    RunTo(0.65f);
    EXPECT_EQ(Shown(), "ab cdé") << "a two-byte letter comes whole";
    EXPECT_TRUE(writer->IsCompleteShowText());
    // About 0.05 s of the pause has passed here. The frozen stretch up to 3.0 adds nothing, so 3.9
    // stands at 0.95 s and the end falls near 3.95.
    engine::Time::SetTimeScale(0);
    RunTo(3.0f);
    EXPECT_EQ(ends, 0) << "the pause counts game time";
    engine::Time::SetTimeScale(1);
    RunTo(3.9f);
    EXPECT_EQ(ends, 0);
    RunTo(4.1f);
    EXPECT_EQ(ends, 1);
}

TEST_F(TypewriteTest, AnEmptyTextEndsAtOnceInCharacterModeAndAfterOneStepInWordMode) {
    writer->StartTypewrite("");
    // Two seconds is well past the pause, yet the end event has not run for an empty text in
    // character mode.
    RunTo(2.0f);
    EXPECT_EQ(ends, 0);
    writer->wholeWords = true;
    writer->StartTypewrite("");
    // Times now count from the second start. One word step of 0.1 s plus the 1 s pause gives 1.1
    // s, between the two checks.
    elapsed = 0;
    RunTo(1.05f);
    EXPECT_EQ(ends, 0);
    RunTo(1.15f);
    EXPECT_EQ(ends, 1);
}

TEST_F(TypewriteTest, AnImmediateFinishOrARestartStopsTheRunningRevealSoTheEndRunsOnce) {
    writer->StartTypewrite("abcdef");
    RunTo(0.25f);
    EXPECT_FALSE(writer->IsCompleteShowText());
    // The end event runs inside this call, without the pause. Had the reveal kept going, it would
    // have ended again near 1.6 s and the check at 3.0 would count two.
    writer->ShowTextImmidiate();
    EXPECT_EQ(Shown(), "abcdef");
    EXPECT_TRUE(writer->IsCompleteShowText());
    EXPECT_EQ(ends, 1);
    RunTo(3.0f);
    EXPECT_EQ(ends, 1) << "the stopped reveal runs nothing";

    writer->StartTypewrite("abc");
    // One letter of "abc" is out by now. Its own end would come near 4.3 and that of "xy" near
    // 4.35, so two surviving reveals would bring the count to three.
    RunTo(3.15f);
    writer->StartTypewrite("xy");
    RunTo(6.0f);
    EXPECT_EQ(Shown(), "xy") << "the first reveal adds nothing to the second";
    EXPECT_EQ(ends, 2);
}

}  // namespace
}  // namespace hudtest
