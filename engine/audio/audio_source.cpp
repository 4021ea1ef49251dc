/*
 * Turns a source's public fields into voice parameters and drives one main voice plus a list of
 * one-shot voices. Play starts the main voice at once, while PlayDelayed only sets a countdown
 * that AudioUpdate runs down. AudioUpdate then recomputes the parameters for the active voices at
 * each step, which is how changes to volume, position, mixer or filters reach a sound already
 * playing. Stopping or disabling the source clears the countdown and both kinds of voice.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace engine {

YUVO_REGISTER(AudioSource) {
    type.Field("clip", &AudioSource::clip)
        .Field("outputAudioMixerGroup", &AudioSource::outputAudioMixerGroup)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("loop", &AudioSource::loop)
        .Field("mute", &AudioSource::mute)
        .Field("bypassListenerEffects", &AudioSource::bypassListenerEffects)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("spatialBlend", &AudioSource::spatialBlend)
        .Field("minDistance", &AudioSource::minDistance)
        .Field("maxDistance", &AudioSource::maxDistance)
        .Method("Play", &AudioSource::Play)
        .Method("PlayDelayed", &AudioSource::PlayDelayed)
        .Method("Stop", &AudioSource::Stop)
        .Method("Pause", &AudioSource::Pause)
        .Method("UnPause", &AudioSource::UnPause);
}

// Sources are listed from construction to destruction, not just while enabled, so AudioUpdate also
// runs on disabled ones.
AudioSource::AudioSource() { AudioSystem::AddSource(this); }

AudioSource::~AudioSource() { AudioSystem::RemoveSource(this); }

VoiceParams AudioSource::CurrentParams(float volumeScale, bool looping) const {
    VoiceParams p;
    // Only volume is capped at 1. A volumeScale above 1 can lift the gain past it: volume 0.5 with
    // scale 3 gives 1.5.
    float g = mute ? 0.0f : std::clamp(volume, 0.0f, 1.0f) * std::max(0.0f, volumeScale);
    float hf = 1, lf = 1;
    if (outputAudioMixerGroup) {
        g *= outputAudioMixerGroup->EffectiveGain();
        hf *= outputAudioMixerGroup->EffectiveGainHF();
        lf *= outputAudioMixerGroup->EffectiveGainLF();
    }
    // These gains are refreshed once per audio step, before the sources are updated. A Play
    // between steps uses the values of the last one.
    if (!bypassListenerEffects) {
        hf *= AudioSystem::listenerGainHF();
        lf *= AudioSystem::listenerGainLF();
    }
    if (GameObject* go = gameObject()) {
        for (auto& c : go->components()) {
            if (auto* l = dynamic_cast<AudioLowPassFilter*>(c.get())) hf *= l->GainHF();
            else if (auto* h = dynamic_cast<AudioHighPassFilter*>(c.get())) lf *= h->GainLF();
        }
    }
    p.gain = g;
    p.pitch = pitch;
    p.loop = looping;
    // Any blend above 0 makes the voice spatial, and rolloff carries how far the blend goes.
    p.spatial = spatialBlend > 0.0f;
    p.rolloff = std::clamp(spatialBlend, 0.0f, 1.0f);
    if (p.spatial && transform()) p.position = transform()->position();
    // Keeps the range positive and in order: minDistance 2 with maxDistance 0.5 gives 2 and 2.
    p.minDistance = std::max(0.01f, minDistance);
    p.maxDistance = std::max(p.minDistance, maxDistance);
    p.gainHF = hf;
    p.gainLF = lf;
    return p;
}

void AudioSource::Play() {
    AudioSystem::EnsureStarted();
    if (!isActiveAndEnabled()) {
        Log::Warning("[Audio] cannot play a disabled audio source (" + DebugPath() + ")");
        return;
    }
    // Cancels a waiting delayed start, which would otherwise restart the clip later.
    delayLeft_ = -1;
    if (!clip) {
        voice_.Stop();
        return;
    }
    voice_.Play(clip, CurrentParams(1, loop));
}

void AudioSource::PlayDelayed(float delay) {
    AudioSystem::EnsureStarted();
    if (!isActiveAndEnabled()) {
        Log::Warning("[Audio] cannot play a disabled audio source (" + DebugPath() + ")");
        return;
    }
    // The main voice falls silent during the delay, but one-shots play on.
    voice_.Stop();
    if (delay <= 0) {
        Play();
        return;
    }
    delayLeft_ = delay;
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
    AudioSystem::EnsureStarted();
    if (!oneShot) {
        Log::Warning("[Audio] PlayOneShot was called without a clip (" + DebugPath() + ")");
        return;
    }
    if (!isActiveAndEnabled()) {
        Log::Warning("[Audio] cannot play a disabled audio source (" + DebugPath() + ")");
        return;
    }
    auto v = std::make_unique<Voice>();
    // A one-shot never loops, whatever the loop field says.
    v->Play(std::move(oneShot), CurrentParams(volumeScale, false));
    // A voice that did not become active is dropped here. The scale is kept because each update
    // recomputes the gain from it.
    if (v->isActive()) oneShots_.push_back({std::move(v), volumeScale});
}

void AudioSource::Stop() {
    delayLeft_ = -1;
    voice_.Stop();
    oneShots_.clear();
}

void AudioSource::Pause() {
    voice_.Pause();
    for (auto& o : oneShots_) o.voice->Pause();
}

void AudioSource::UnPause() {
    voice_.UnPause();
    for (auto& o : oneShots_) o.voice->UnPause();
}

// One-shots don't count here; playingOneShots reports them.
bool AudioSource::isPlaying() const { return delayLeft_ >= 0 || voice_.isPlaying(); }

float AudioSource::time() const { return static_cast<float>(voice_.time()); }

void AudioSource::SetTime(float seconds) { voice_.SetTime(seconds); }

int AudioSource::playingOneShots() const {
    int n = 0;
    for (auto& o : oneShots_) n += o.voice->isPlaying() ? 1 : 0;
    return n;
}

void AudioSource::AudioUpdate(double realSeconds) {
    if (delayLeft_ >= 0) {
        delayLeft_ -= realSeconds;
        // The start needs a value below 0. A delay of 0.5 with steps of 0.25 goes to 0.25, then 0,
        // and the clip starts on the third step.
        if (delayLeft_ < 0) {
            delayLeft_ = -1;
            // The clip and the enabled state are checked again, as either may have changed since
            // PlayDelayed.
            if (clip && isActiveAndEnabled()) voice_.Play(clip, CurrentParams(1, loop));
        }
    }
    if (voice_.isActive()) {
        if (clip != voice_.clip()) {
            voice_.Stop();  // the clip was changed under the voice
        } else {
            voice_.Apply(CurrentParams(1, loop));
            voice_.Advance(realSeconds);
        }
    }
    if (!oneShots_.empty()) {
        for (auto& o : oneShots_) {
            o.voice->Apply(CurrentParams(o.volumeScale, false));
            o.voice->Advance(realSeconds);
        }
        // Finished voices are removed after the loop, since erasing inside it would invalidate the
        // iteration.
        std::erase_if(oneShots_, [](const OneShot& o) { return !o.voice->isActive(); });
    }
}

void AudioSource::OnEnable() {
    AudioSystem::EnsureStarted();
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::PlayClipAtPoint(std::shared_ptr<AudioClip> c, Vector3 position, float vol) {
    if (!c) return;
    GameObject* go = GameObject::Create("One shot audio");
    go->transform()->SetPosition(position);
    auto* s = go->AddComponent<AudioSource>();
    s->clip = c;
    s->spatialBlend = 1;
    s->volume = vol;
    s->Play();
    // Pitch stays at its default of 1, so the clip's length is its playing time; the extra 0.1
    // leaves a margin for the end.
    Destroy(go, c->length() + 0.1f);
}

}  // namespace engine
