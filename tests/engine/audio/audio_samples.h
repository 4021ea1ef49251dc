#pragma once
// Helpers for tests that look at rendered samples.

#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace audio_test {

inline constexpr float kPi = 3.14159265358979f;

// A mono clip of summed sines (frequency, amplitude) pairs.
inline std::shared_ptr<engine::AudioClip> Tones(const char* name, float seconds,
                                                std::vector<std::pair<float, float>> partials,
                                                int frequency = 44100) {
    std::vector<float> s(static_cast<size_t>(seconds * frequency));
    for (size_t i = 0; i < s.size(); ++i)
        for (auto [f, a] : partials) s[i] += a * std::sin(2 * kPi * f * static_cast<float>(i) / frequency);
    return engine::AudioClip::Create(name, 1, frequency, std::move(s));
}

// Left channel of interleaved stereo, skipping the first skipFrames.
inline std::vector<float> Left(const std::vector<float>& stereo, size_t skipFrames = 0) {
    std::vector<float> out;
    for (size_t i = skipFrames * 2; i + 1 < stereo.size(); i += 2) out.push_back(stereo[i]);
    return out;
}

inline double Rms(const std::vector<float>& s) {
    if (s.empty()) return 0;
    double sum = 0;
    for (float v : s) sum += double(v) * v;
    return std::sqrt(sum / static_cast<double>(s.size()));
}

// Amplitude of one frequency (Goertzel).
inline double ToneLevel(const std::vector<float>& s, double freq, int rate) {
    if (s.empty()) return 0;
    double w = 2 * M_PI * freq / rate, c = 2 * std::cos(w), s1 = 0, s2 = 0;
    for (float v : s) {
        double s0 = v + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    double power = s1 * s1 + s2 * s2 - c * s1 * s2;
    return 2 * std::sqrt(std::max(0.0, power)) / static_cast<double>(s.size());
}

}  // namespace audio_test
