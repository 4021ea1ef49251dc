#pragma once
// Random numbers with the usual engine meaning: floats drawn from [min, max]
// with both ends included, whole numbers from [min, max) with max left out,
// colours from ranges of hue, saturation and value. One generator for the
// process, main thread only; InitState makes a run repeatable.

#include <cstdint>

#include "engine/math/color.h"

namespace engine {

class Random {
public:
    static void InitState(std::uint32_t seed);
    // Uniform in [0, 1], both ends included.
    static float value();
    // Uniform in [min, max], both ends included; min > max draws from [max, min].
    static float Range(float min, float max);
    // Uniform whole number in [min, max), max left out; min when max <= min.
    static int Range(int min, int max);
    // Hue, saturation, value and alpha each uniform in its range (all 0..1).
    static Color ColorHSV(float hueMin = 0, float hueMax = 1, float saturationMin = 0, float saturationMax = 1,
                          float valueMin = 0, float valueMax = 1, float alphaMin = 1, float alphaMax = 1);

    // Floats are one of kSteps + 1 evenly spaced points: step 0 is min, step
    // kSteps is max (the mapping, for tests).
    static constexpr std::uint32_t kSteps = 1u << 24;
    static float AtStep(std::uint32_t step, float min, float max);
};

// Hue 0..1 (wrapping), saturation and value 0..1; alpha 1.
Color HSVToRGB(float h, float s, float v);

}  // namespace engine
