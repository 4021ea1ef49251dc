#include "game/audio/audio_player.h"

#include <algorithm>

namespace ProjectHalcyra::YuvoPlayer::Audio {

float AudioPlayer::VolumeToDecibels(float value, bool silentAtZero) {
    if (silentAtZero && value == 0) return -80.0f;
    return std::min(1.0f, std::max(0.0f, value / 100.0f)) * 40.0f - 40.0f;
}

void AudioPlayer::SetParameter(const std::string& name, float decibels) {
    std::shared_ptr<engine::AudioMixer> mixer = Instance() ? Instance()->audioMixer : nullptr;
    if (!mixer) mixer = engine::AudioMixer::Default();
    if (mixer) mixer->SetFloat(name, decibels);
}

void AudioPlayer::SetChannelMusicVolume(float value) { SetParameter("MusicVolume", VolumeToDecibels(value)); }
void AudioPlayer::SetChannelSoundsVolume(float value) { SetParameter("SoundsVolume", VolumeToDecibels(value)); }
void AudioPlayer::SetChannelAmbienceVolume(float value) { SetParameter("AmbienceVolume", VolumeToDecibels(value)); }
void AudioPlayer::SetChannelVoiceVolume(float value) { SetParameter("VoiceVolume", VolumeToDecibels(value)); }
void AudioPlayer::SetChannelCustomVolume(const std::string& paramName, float value) {
    SetParameter(paramName, VolumeToDecibels(value, false));
}

}  // namespace ProjectHalcyra::YuvoPlayer::Audio

YUVO_REGISTER(ProjectHalcyra::YuvoPlayer::Audio::AudioPlayer) {
    type.Field("audioMixer", &ProjectHalcyra::YuvoPlayer::Audio::AudioPlayer::audioMixer);
}
