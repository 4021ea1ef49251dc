#pragma once
// Volume and filter arithmetic shared by the mixer, the sources and the game's
// settings: decibels, the settings slider rule, and the EFX shelf gains that
// stand in for a low-pass or high-pass cutoff frequency.

#include <algorithm>
#include <cmath>

namespace engine {

// A mixer volume at or below this many decibels is silence.
inline constexpr float kSilentDecibels = -80.0f;

inline float DecibelsToLinear(float db) {
    if (db <= kSilentDecibels) return 0.0f;
    return std::pow(10.0f, db / 20.0f);
}

inline float LinearToDecibels(float gain) {
    if (gain <= 0.0f) return kSilentDecibels;
    return std::max(kSilentDecibels, 20.0f * std::log10(gain));
}

// Maps a volume setting of 0..100 onto a mixer parameter in decibels:
// 100 gives 0 dB, 50 gives -20 dB, 1 gives -39.6 dB. With muteAtZero a
// setting of exactly 0 gives -80 dB (silence); without it 0 gives -40 dB.
inline float VolumeSettingToDecibels(float value, bool muteAtZero = true) {
    if (muteAtZero && value == 0.0f) return kSilentDecibels;
    return std::min(1.0f, std::max(0.0f, value / 100.0f)) * 40.0f - 40.0f;
}

// EFX filters are shelves at fixed reference frequencies; a cutoff is turned
// into the shelf gain a first-order filter with that cutoff has there.
inline constexpr float kLowPassReferenceHz = 5000.0f;
inline constexpr float kHighPassReferenceHz = 250.0f;
inline constexpr float kFilterOpenLowPassHz = 22000.0f;  // at or above: no low-pass
inline constexpr float kFilterOpenHighPassHz = 10.0f;    // at or below: no high-pass

inline float LowPassGainHF(float cutoffHz) {
    if (cutoffHz >= kFilterOpenLowPassHz) return 1.0f;
    float c = std::max(cutoffHz, 10.0f);
    float r = kLowPassReferenceHz / c;
    return std::clamp(1.0f / std::sqrt(1.0f + r * r), 0.0f, 1.0f);
}

inline float HighPassGainLF(float cutoffHz) {
    if (cutoffHz <= kFilterOpenHighPassHz) return 1.0f;
    float r = std::min(cutoffHz, 22000.0f) / kHighPassReferenceHz;
    return std::clamp(1.0f / std::sqrt(1.0f + r * r), 0.0f, 1.0f);
}

}  // namespace engine
