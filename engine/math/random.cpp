/*
 * Draws floats, whole numbers and colours from one generator shared by the process. Float draws
 * pick an integer step and map it linearly, which is how both ends become reachable. Each draw
 * advances the same state, so repeating a run takes the same seed and the same order of calls.
 */
#include "engine/math/random.h"

#include <cmath>
#include <random>

namespace engine {

namespace {
std::mt19937& Generator() {
    // Created and seeded at the first draw or InitState call.
    static std::mt19937 g{std::random_device{}()};
    return g;
}
std::uint32_t Step() { return std::uniform_int_distribution<std::uint32_t>(0, Random::kSteps)(Generator()); }
}  // namespace

void Random::InitState(std::uint32_t seed) { Generator().seed(seed); }

float Random::AtStep(std::uint32_t step, float min, float max) {
    // Returning the ends directly makes them exact, free of rounding in the sum below.
    if (step >= kSteps) return max;
    if (step == 0) return min;
    // Floats hold every integer up to 2^24 exactly, so t itself carries no rounding.
    float t = static_cast<float>(step) / static_cast<float>(kSteps);
    return min + (max - min) * t;
}

float Random::value() { return AtStep(Step(), 0.0f, 1.0f); }

float Random::Range(float min, float max) { return AtStep(Step(), min, max); }

int Random::Range(int min, int max) {
    // An empty range returns before drawing, so the sequence does not advance.
    if (max <= min) return min;
    return std::uniform_int_distribution<int>(min, max - 1)(Generator());
}

Color Random::ColorHSV(float hueMin, float hueMax, float saturationMin, float saturationMax, float valueMin,
                       float valueMax, float alphaMin, float alphaMax) {
    // Separate statements fix the draw order; reordering them would change seeded colours.
    float h = Mathf::LerpUnclamped(hueMin, hueMax, value());
    float s = Mathf::LerpUnclamped(saturationMin, saturationMax, value());
    float v = Mathf::LerpUnclamped(valueMin, valueMax, value());
    Color c = HSVToRGB(h, s, v);
    c.a = Mathf::LerpUnclamped(alphaMin, alphaMax, value());
    return c;
}

Color HSVToRGB(float h, float s, float v) {
    s = Mathf::Clamp01(s);
    v = Mathf::Clamp01(v);
    float hue = h - std::floor(h);  // 1 is red again
    float sector = hue * 6.0f;
    // A tiny negative hue can round to exactly 1, giving sector 6; the remainder returns it to
    // red.
    int i = static_cast<int>(sector) % 6;
    float f = sector - std::floor(sector);
    float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i) {
        case 0: return {v, t, p};
        case 1: return {q, v, p};
        case 2: return {p, v, t};
        case 3: return {p, q, v};
        case 4: return {t, p, v};
        default: return {v, p, q};
    }
}

}  // namespace engine
