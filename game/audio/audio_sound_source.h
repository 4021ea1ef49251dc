#pragma once
// One pooled one-shot object: plays a clip once (2D or at a world position,
// at pitch 1 or a random one, at once or after a delay of real time), then
// after the clip's length + 0.1 s (+ the delay) of real time it is free
// again: deactivated, or destroyed when destroyAfterPlaying.

#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/behaviour.h"
#include "engine/core/routine.h"
#include "engine/math/vector.h"

namespace ProjectHalcyra::YuvoPlayer::Audio {

class AudioSoundSource : public engine::Behaviour {
    YUVO_COMPONENT(AudioSoundSource, engine::Behaviour)
public:
    using Clip = std::shared_ptr<engine::AudioClip>;
    using Group = std::shared_ptr<engine::AudioMixerGroup>;

    engine::Ref<engine::AudioSource> source;  // none: the object's own
    bool destroyAfterPlaying = false;

    bool isPlaying() const { return _isPlaying; }
    float timerToDisable() const { return _timerToDisable; }
    engine::AudioSource* Source();

    void PlaySound2D(const Clip& clip, float volume, const Group& mixerChannel);
    void PlayPitchedSound2D(const Clip& clip, float volume, float minPitchValue, float maxPitchValue,
                            const Group& mixerChannel);
    void PlaySound2DWithDelay(const Clip& clip, float volume, float delayTime, const Group& mixerChannel);
    void PlayPitchedSound2DWithDelay(const Clip& clip, float volume, float minPitchValue, float maxPitchValue,
                                     float delayTime, const Group& mixerChannel);
    void PlaySound3D(const Clip& clip, engine::Vector3 worldPos, float volume, const Group& mixerChannel);
    void PlayPitchedSound3D(const Clip& clip, engine::Vector3 worldPos, float volume, float minPitchValue,
                            float maxPitchValue, const Group& mixerChannel);
    void StartPlaySound(bool delayedLaunch, float delayTime);

    void Update() override;

private:
    void Prepare(const Clip& clip, float volume, float pitch, bool spatial, const Group& mixerChannel);
    engine::Routine DelayedStart(float delayTime);
    bool _isPlaying = false;
    float _timerToDisable = 0;
};

}  // namespace ProjectHalcyra::YuvoPlayer::Audio
