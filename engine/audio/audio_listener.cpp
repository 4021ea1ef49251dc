/*
 * Reports listeners to AudioSystem as they are enabled, disabled or destroyed, and turns a filter
 * component's cutoff into a shelf gain.
 */
#include "engine/audio/audio_listener.h"

#include "engine/audio/audio_math.h"
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"

namespace engine {

YUVO_REGISTER(AudioListener) {}

YUVO_REGISTER(AudioLowPassFilter) {
    type.Field("cutoffFrequency", &AudioLowPassFilter::cutoffFrequency)
        .Field("lowpassResonanceQ", &AudioLowPassFilter::lowpassResonanceQ);
}

YUVO_REGISTER(AudioHighPassFilter) {
    type.Field("cutoffFrequency", &AudioHighPassFilter::cutoffFrequency)
        .Field("highpassResonanceQ", &AudioHighPassFilter::highpassResonanceQ);
}

// Erasing a listener that OnDisable has already taken out does nothing, so this is a backstop that
// keeps a dangling pointer out of the list.
AudioListener::~AudioListener() { AudioSystem::ListenerDisabled(this); }

AudioListener* AudioListener::active() { return AudioSystem::activeListener(); }

void AudioListener::OnEnable() {
    AudioSystem::EnsureStarted();
    AudioSystem::ListenerEnabled(this);
}

void AudioListener::OnDisable() { AudioSystem::ListenerDisabled(this); }

// 1 is the neutral factor, because callers multiply the gains of several filters together.
float AudioLowPassFilter::GainHF() const { return isActiveAndEnabled() ? LowPassGainHF(cutoffFrequency) : 1.0f; }

float AudioHighPassFilter::GainLF() const { return isActiveAndEnabled() ? HighPassGainLF(cutoffFrequency) : 1.0f; }

}  // namespace engine
