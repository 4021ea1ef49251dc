#pragma once
// A sound source on an object: plays its clip (2D, or 3D at the object's
// position with distance attenuation), one-shots over it, and a delayed
// start. Sends its sound to a mixer group. Disabling it stops it; with
// playOnAwake it starts again whenever it is enabled.

#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/behaviour.h"

namespace engine {

class AudioSource : public Behaviour {
    YUVO_COMPONENT(AudioSource, Behaviour)
public:
    AudioSource();
    ~AudioSource() override;

    std::shared_ptr<AudioClip> clip;
    std::shared_ptr<AudioMixerGroup> outputAudioMixerGroup;  // none: straight to the output
    bool playOnAwake = true;
    bool loop = false;
    bool mute = false;
    bool bypassListenerEffects = false;  // the listener's filters leave this source alone
    float volume = 1;                    // 0..1
    float pitch = 1;
    float spatialBlend = 0;  // 0: 2D; 1: fully 3D
    float minDistance = 1;   // full volume within this distance
    float maxDistance = 500;  // attenuation stops here

    void Play();
    // Starts after delay seconds of real time; counts as playing meanwhile.
    void PlayDelayed(float delay);
    // Plays the clip once over whatever plays, at volume x volumeScale.
    void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1);
    void Stop();
    void Pause();
    void UnPause();
    bool isPlaying() const;
    // Position in the clip in seconds.
    float time() const;
    void SetTime(float seconds);
    int playingOneShots() const;

    // A temporary object at position that plays the clip once in 3D and is
    // destroyed once it has played.
    static void PlayClipAtPoint(std::shared_ptr<AudioClip> clip, Vector3 position, float volume = 1);

    // What the voice gets this frame.
    VoiceParams CurrentParams(float volumeScale, bool looping) const;
    // The per-frame audio step (AudioSystem): delayed start, parameters,
    // finished one-shots.
    void AudioUpdate(double realSeconds);

    void OnEnable() override;
    void OnDisable() override;

private:
    Voice voice_;
    struct OneShot {
        std::unique_ptr<Voice> voice;
        float volumeScale;
    };
    std::vector<OneShot> oneShots_;
    double delayLeft_ = -1;  // >= 0: a delayed start is waiting
};

}  // namespace engine
