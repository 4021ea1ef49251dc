/*
 * Keeps colours in two forms, floats for arithmetic and bytes for compact storage, and converts
 * between them. The float operators treat alpha like the other channels and never clamp, so sums
 * may leave 0..1 until FromColor brings them back into range. A round trip through bytes lands on
 * the nearest multiple of 1/255.
 */
#pragma once
// RGBA colours as floats 0..1.

#include <cstdint>

#include "engine/math/mathf.h"
#include "engine/math/vector.h"

namespace engine {

struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }

    static Color Lerp(Color a, Color b, float t) {
        t = Mathf::Clamp01(t);
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(Color o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    // Equal means closer than 1e-5 in four-channel distance, so equality is not transitive and
    // must not back a hash key.
    bool operator==(Color o) const {
        Vector4 d{r - o.r, g - o.g, b - o.b, a - o.a};
        return d.x * d.x + d.y * d.y + d.z * d.z + d.w * d.w < 1e-10f;
    }
    bool operator!=(Color o) const { return !(*this == o); }
    // Index 3 and everything outside 0..2 reach alpha; there is no range check.
    float& operator[](int i) { return i == 0 ? r : (i == 1 ? g : (i == 2 ? b : a)); }
    float operator[](int i) const { return i == 0 ? r : (i == 1 ? g : (i == 2 ? b : a)); }
    // The weights sum to 1, so white gives 1; alpha plays no part.
    float grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
};

struct Color32 {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    constexpr bool operator==(const Color32&) const = default;
    // Halves round to even, as the engine's float-to-byte conversion does.
    static Color32 FromColor(Color c) {
        auto ch = [](float v) {
            // Clamping first keeps the product in 0..255, so the narrowing cast cannot wrap: 1.2
            // becomes 255 and 0.5 becomes 127.5, then 128.
            return static_cast<std::uint8_t>(Mathf::RoundToInt(Mathf::Clamp01(v) * 255.0f));
        };
        return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
    }
    Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
};

}  // namespace engine
