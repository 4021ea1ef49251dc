#pragma once
// The game's sound front, as far as the settings need it now: the player's
// channel volumes (0..100) onto the mixer's decibel parameters. Music,
// ambience, voice and pooled one-shots come with the audio player itself.

#include <memory>
#include <string>

#include "engine/audio/audio_mixer.h"
#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/single_instance.h"

namespace ProjectHalcyra::YuvoPlayer::Audio {

class AudioPlayer : public engine::Behaviour, public engine::SingleInstance<AudioPlayer> {
    YUVO_COMPONENT(AudioPlayer, engine::Behaviour)
public:
    // The built-in "MainMixer" unless the scene names another.
    std::shared_ptr<engine::AudioMixer> audioMixer;

    // 0 is silence (-80 dB); otherwise min(1, max(0, v / 100)) x 40 - 40 dB.
    static float VolumeToDecibels(float value, bool silentAtZero = true);
    static void SetChannelMusicVolume(float value);
    static void SetChannelSoundsVolume(float value);
    static void SetChannelAmbienceVolume(float value);
    static void SetChannelVoiceVolume(float value);
    static void SetChannelCustomVolume(const std::string& paramName, float value);

private:
    static void SetParameter(const std::string& name, float decibels);
};

}  // namespace ProjectHalcyra::YuvoPlayer::Audio
