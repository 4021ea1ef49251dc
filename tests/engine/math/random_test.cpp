#include "engine/math/random.h"

#include <gtest/gtest.h>

#include <set>

using namespace engine;

TEST(Random, FloatsIncludeBothEndsAndWholeNumbersLeaveOutTheTop) {
    struct Case {
        std::uint32_t step;
        float min, max, expected;
    };
    const Case cases[] = {
        {0, 0, 100, 0},                     // a 0 % chance roll can still succeed
        {Random::kSteps, 0, 100, 100},      // and 100 % always does
        {Random::kSteps / 2, 0.92f, 1.08f, 1.0f},
        {Random::kSteps, 0.75f, 0.9f, 0.9f},  // the top is exact, not min + (max - min)
        {Random::kSteps, 3, 3, 3},
        {Random::kSteps + 7, -1, 1, 1},     // past the last step: the top
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(Random::AtStep(c.step, c.min, c.max), c.expected) << c.step;

    Random::InitState(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        float f = Random::Range(2.2f, 3.2f);
        EXPECT_GE(f, 2.2f);
        EXPECT_LE(f, 3.2f);
        int n = Random::Range(1, 4);  // 1..3, as the weapon's swing picks
        EXPECT_GE(n, 1);
        EXPECT_LE(n, 3);
        seen.insert(n);
    }
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 2), 5);

    // The same seed gives the same run.
    Random::InitState(42);
    float a = Random::value();
    int b = Random::Range(-450, 450);
    Random::InitState(42);
    EXPECT_EQ(Random::value(), a);
    EXPECT_EQ(Random::Range(-450, 450), b);
}

TEST(Random, ColoursFromHueSaturationAndValue) {
    struct Case {
        float h, s, v;
        Color rgb;
    };
    const Case cases[] = {
        {0, 1, 1, Color::red()},          {1.0f / 3, 1, 1, Color::green()}, {2.0f / 3, 1, 1, Color::blue()},
        {1, 1, 1, Color::red()},          {0.5f, 1, 0.5f, {0, 0.5f, 0.5f}}, {0.25f, 0, 0.7f, {0.7f, 0.7f, 0.7f}},
        {1.0f / 6, 1, 1, {1, 1, 0}},      {5.0f / 6, 0.5f, 1, {1, 0.5f, 1}},
    };
    for (const Case& c : cases) {
        Color got = HSVToRGB(c.h, c.s, c.v);
        EXPECT_NEAR(got.r, c.rgb.r, 1e-5f) << c.h;
        EXPECT_NEAR(got.g, c.rgb.g, 1e-5f) << c.h;
        EXPECT_NEAR(got.b, c.rgb.b, 1e-5f) << c.h;
        EXPECT_EQ(got.a, 1);
    }
    // Ranges narrowed to a point give that colour; alpha is drawn too.
    Color fixed = Random::ColorHSV(0.5f, 0.5f, 1, 1, 1, 1, 0.5f, 0.5f);
    EXPECT_EQ(fixed, Color(0, 1, 1, 0.5f));
    Random::InitState(3);
    for (int i = 0; i < 200; ++i) {
        Color c = Random::ColorHSV(0, 1, 0, 1, 0.2f, 0.4f);
        float mx = std::max({c.r, c.g, c.b});
        EXPECT_GE(mx, 0.2f - 1e-6f);  // the value is the largest channel
        EXPECT_LE(mx, 0.4f + 1e-6f);
        EXPECT_EQ(c.a, 1);
    }
}
