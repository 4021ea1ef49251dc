#pragma once
// The ear of the scene, on the active camera. Only one listener hears: the
// one enabled last. The listener's volume is global. Low-pass and high-pass
// filter components on the listener's object filter everything heard
// (sources with bypassListenerEffects aside); on a source's object they
// filter that source.

#include "engine/core/behaviour.h"

namespace engine {

class AudioListener : public Behaviour {
    YUVO_COMPONENT(AudioListener, Behaviour)
public:
    ~AudioListener() override;
    static float volume() { return volume_; }
    static void SetVolume(float v) { volume_ = v < 0 ? 0 : (v > 1 ? 1 : v); }
    // The listener that hears, or none.
    static AudioListener* active();

    void OnEnable() override;
    void OnDisable() override;

private:
    static inline float volume_ = 1;
};

class AudioLowPassFilter : public Behaviour {
    YUVO_COMPONENT(AudioLowPassFilter, Behaviour)
public:
    float cutoffFrequency = 5000;  // Hz
    float lowpassResonanceQ = 1;   // kept for scenes; the EFX shelf has no resonance
    // Shelf gain when enabled on an active object, 1 otherwise.
    float GainHF() const;
};

class AudioHighPassFilter : public Behaviour {
    YUVO_COMPONENT(AudioHighPassFilter, Behaviour)
public:
    float cutoffFrequency = 5000;  // Hz
    float highpassResonanceQ = 1;
    float GainLF() const;
};

}  // namespace engine
