#pragma once
// The game's sound front: one music track with fades (game time), one
// ambience loop, one voice line, and one-shot sounds on a pool of sound
// objects (2D or at a world position, optional random pitch and delay), by
// clip or by catalogue ident. Maps the player's channel volumes (0..100)
// onto the mixer's decibel parameters. The operations are static and act on
// the single instance; without one they do nothing.

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/single_instance.h"
#include "engine/math/vector.h"
#include "game/audio/audio_bd.h"
#include "game/audio/audio_sound_source.h"

namespace ProjectHalcyra::YuvoPlayer::Audio {

class AudioPlayer : public engine::Behaviour, public engine::SingleInstance<AudioPlayer> {
    YUVO_COMPONENT(AudioPlayer, engine::Behaviour)
public:
    using Clip = std::shared_ptr<engine::AudioClip>;
    using Group = std::shared_ptr<engine::AudioMixerGroup>;
    static constexpr const char* kOverPoolName = "sound_over_pool";
    static constexpr const char* kNoMusic = "none";

    std::string currPlayMusicIdent;
    std::string currPlayAmbienceIdent;
    float defaultMusicFadeInSpeed = 0.5f;   // volume per second of game time
    float defaultMusicFadeOutSpeed = 0.5f;
    float defaultMinPitchValue = 0.92f;
    float defaultMaxPitchValue = 1.08f;

    engine::Ref<engine::AudioSource> musicAudioSource;
    engine::Ref<engine::AudioSource> ambienceAudioSource;
    engine::Ref<engine::AudioSource> voiceAudioSource;
    std::vector<engine::Ref<AudioSoundSource>> soundSourcesPool;
    engine::Ref<AudioSoundSource> sourceForInstantiate;
    engine::Ref<AudioBD> musicBD;
    engine::Ref<AudioBD> soundsBD;
    engine::Ref<AudioBD> ambienceBD;

    // The built-in "MainMixer" unless the scene names another; groups left
    // empty are taken from it ("Music", "Sounds", "Ambience", "Voice").
    std::shared_ptr<engine::AudioMixer> audioMixer;
    Group musicMixerChannel;
    Group soundMixerChannel;
    Group ambienceMixerChannel;
    Group voiceMixerChannel;

    // Music
    static void PlayMusic(const Clip& clip, bool fadeIn, float volume, bool loop);
    static void PlayMusic(const std::string& musicIdentFromBD, bool fadeIn, float volume, bool loop);
    static void StopMusic(bool fadeOut, bool unloadAudioDataAfterStop);
    static void PauseMusic();
    static void UnPauseMusic();
    static void LoadMusicAudioData(const std::string& musicIdentFromBD);
    static void UnloadMusicAudioData(const std::string& musicIdentFromBD);
    static AudioBDElement* GetAudioFromMusicBD(const std::string& ident);
    static AudioBDElement* GetAudioFromSoundsBD(const std::string& ident);
    static AudioBDElement* GetAudioFromAmbienceBD(const std::string& ident);

    // Ambience and voice
    static void PlayAmbience(const Clip& clip, float volume, bool loop);
    static void PlayAmbience(const std::string& ambienceIdentFromBD, float volume, bool loop);
    static void StopAmbience();
    static void PlayVoice(const Clip& clip, float volume);
    static void StopVoice();

    // One-shots on the pool
    static void PlaySound2D(const Clip& clip);
    static void PlaySound2D(const Clip& clip, float volume);
    static void PlaySound2D(const std::string& soundIdentFromBD);
    static void PlaySound2D(const std::string& soundIdentFromBD, float volume);
    static void PlaySound2DWithDelay(const Clip& clip, float delayTime);
    static void PlaySound2DWithRandomPitch(const Clip& clip);
    static void PlaySound2DWithRandomPitch(const std::string& soundIdentFromBD);
    static void PlaySound2DWithRandomPitch(const Clip& clip, float minPitchValue, float maxPitchValue);
    static void PlaySound2DWithRandomPitch(const Clip& clip, float volume);
    static void PlaySound2DWithRandomPitch(const Clip& clip, float volume, float minPitchValue, float maxPitchValue);
    static void PlaySound2DWithRandomPitchAndDelay(const Clip& clip, float delayTime);
    static void PlayVoiceSound2D(const Clip& clip);
    static void PlayVoiceSound2D(const Clip& clip, float volume);
    static void PlaySound3D(const Clip& clip, engine::Vector3 worldPos);
    static void PlaySound3D(const Clip& clip, engine::Vector3 worldPos, float volume);
    static void PlaySound3D(const std::string& soundIdentFromBD, engine::Vector3 worldPos);
    static void PlaySound3D(const std::string& soundIdentFromBD, engine::Vector3 worldPos, float volume);
    static void PlaySound3DWithRandomPitch(const Clip& clip, engine::Vector3 worldPos);
    static void PlaySound3DWithRandomPitch(const Clip& clip, engine::Vector3 worldPos, float minPitchValue,
                                           float maxPitchValue);
    static void PlaySound3DWithRandomPitch(const Clip& clip, engine::Vector3 worldPos, float volume);
    static void PlaySound3DWithRandomPitch(const Clip& clip, engine::Vector3 worldPos, float volume,
                                           float minPitchValue, float maxPitchValue);
    static void PlayVoiceSound3D(const Clip& clip, engine::Vector3 worldPos);
    static void PlayVoiceSound3D(const Clip& clip, engine::Vector3 worldPos, float volume);

    // The first pooled object that is not playing, else a new copy of the
    // template named "sound_over_pool" (not pooled, destroyed once played).
    AudioSoundSource* GetFreeSoundSource();

    // Channel volumes: 0 is silence (-80 dB); otherwise
    // min(1, max(0, v / 100)) x 40 - 40 dB. The custom one has no silence.
    static float VolumeToDecibels(float value, bool silentAtZero = true);
    static void SetChannelMusicVolume(float value);
    static void SetChannelSoundsVolume(float value);
    static void SetChannelAmbienceVolume(float value);
    static void SetChannelVoiceVolume(float value);
    static void SetChannelCustomVolume(const std::string& paramName, float value);

    bool fadingIn() const { return _fadeMusicProcessIN; }
    bool fadingOut() const { return _fadeMusicProcessOUT; }
    float targetFadeMusicVolume() const { return _targetFadeMusicVolume; }

    void Awake() override;
    void Update() override;

private:
    static void SetParameter(const std::string& name, float decibels);
    static AudioBDElement* Lookup(engine::Ref<AudioBD>& bd, const std::string& ident, const char* what);
    void EnsureGroups();
    float _targetFadeMusicVolume = 1;
    bool _fadeMusicProcessIN = false;
    bool _fadeMusicProcessOUT = false;
};

}  // namespace ProjectHalcyra::YuvoPlayer::Audio
