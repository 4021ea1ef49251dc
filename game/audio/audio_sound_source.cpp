/*
 * Plays a clip on the object's audio source and keeps the object marked as in use until a
 * countdown ends. The play methods first run Prepare, which loads the settings onto the source,
 * and then StartPlaySound, which sets the countdown, activates the object and starts the source.
 * That order matters, because the countdown is computed from the clip the source holds at that
 * moment. Update runs the countdown and then gives the object back or destroys it.
 */
#include "game/audio/audio_sound_source.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/math/random.h"

namespace ProjectHalcyra::YuvoPlayer::Audio {

engine::AudioSource* AudioSoundSource::Source() {
    engine::AudioSource* s = source.get();
    // A copy of a template may still point at the template's source.
    if (!s || s->gameObject() != gameObject()) {
        s = gameObject()->GetComponent<engine::AudioSource>();
        // The result is stored even when it is null, in which case the next call searches again.
        source = s;
    }
    return s;
}

void AudioSoundSource::Prepare(const Clip& clip, float volume, float pitch, bool spatial, const Group& mixerChannel) {
    engine::AudioSource* s = Source();
    if (!s) return;
    s->playOnAwake = false;  // the start is ours, also after a delay
    s->pitch = pitch;
    s->volume = volume;
    s->spatialBlend = spatial ? 1.0f : 0.0f;
    s->outputAudioMixerGroup = mixerChannel;
    s->clip = clip;
}

void AudioSoundSource::PlaySound2D(const Clip& clip, float volume, const Group& mixerChannel) {
    Prepare(clip, volume, 1, false, mixerChannel);
    StartPlaySound(false, 0);
}

void AudioSoundSource::PlayPitchedSound2D(const Clip& clip, float volume, float minPitchValue, float maxPitchValue,
                                          const Group& mixerChannel) {
    Prepare(clip, volume, engine::Random::Range(minPitchValue, maxPitchValue), false, mixerChannel);
    StartPlaySound(false, 0);
}

void AudioSoundSource::PlaySound2DWithDelay(const Clip& clip, float volume, float delayTime, const Group& mixerChannel) {
    Prepare(clip, volume, 1, false, mixerChannel);
    StartPlaySound(true, delayTime);
}

void AudioSoundSource::PlayPitchedSound2DWithDelay(const Clip& clip, float volume, float minPitchValue,
                                                   float maxPitchValue, float delayTime, const Group& mixerChannel) {
    Prepare(clip, volume, engine::Random::Range(minPitchValue, maxPitchValue), false, mixerChannel);
    StartPlaySound(true, delayTime);
}

void AudioSoundSource::PlaySound3D(const Clip& clip, engine::Vector3 worldPos, float volume, const Group& mixerChannel) {
    Prepare(clip, volume, 1, true, mixerChannel);
    // The object is moved before the start, so the sound begins at its world position and not
    // where the object was last used.
    transform()->SetPosition(worldPos);
    StartPlaySound(false, 0);
}

void AudioSoundSource::PlayPitchedSound3D(const Clip& clip, engine::Vector3 worldPos, float volume, float minPitchValue,
                                          float maxPitchValue, const Group& mixerChannel) {
    Prepare(clip, volume, engine::Random::Range(minPitchValue, maxPitchValue), true, mixerChannel);
    transform()->SetPosition(worldPos);
    StartPlaySound(false, 0);
}

void AudioSoundSource::StartPlaySound(bool delayedLaunch, float delayTime) {
    engine::AudioSource* s = Source();
    float length = s && s->clip ? s->clip->length() : 0.0f;
    if (!delayedLaunch) delayTime = 0;
    // A 2 s clip with a delay of 0.5 s gives 2.6 s. With no source or no clip the length counts as
    // 0, leaving 0.1 s plus the delay.
    _timerToDisable = length + 0.1f + delayTime;
    // Update leaves a used object inactive, so it has to be activated again before the coroutine
    // or the source starts.
    gameObject()->SetActive(true);
    _isPlaying = true;
    // Leaving only here, with the timer already set, lets an object without a source still be
    // released by Update.
    if (!s) return;
    if (delayedLaunch && delayTime > 0) StartCoroutine(DelayedStart(delayTime));
    else s->Play();
}

engine::Routine AudioSoundSource::DelayedStart(float delayTime) {
    co_await engine::WaitForSecondsRealtime(delayTime);
    // The source is looked up again, since it may have gone or changed during the wait.
    if (engine::AudioSource* s = Source()) s->Play();
}

void AudioSoundSource::Update() {
    if (!_isPlaying) return;
    // Unscaled time matches the real-time wait in DelayedStart, so both go on while the game's
    // time scale is 0.
    _timerToDisable -= engine::Time::unscaledDeltaTime();
    if (_timerToDisable > 0) return;
    _isPlaying = false;
    if (destroyAfterPlaying) engine::Destroy(gameObject());
    else gameObject()->SetActive(false);
}

}  // namespace ProjectHalcyra::YuvoPlayer::Audio

YUVO_REGISTER(ProjectHalcyra::YuvoPlayer::Audio::AudioSoundSource) {
    using S = ProjectHalcyra::YuvoPlayer::Audio::AudioSoundSource;
    type.Field("source", &S::source).Field("destroyAfterPlaying", &S::destroyAfterPlaying);
}
