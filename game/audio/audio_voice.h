#pragma once
// A voice line recorded in the voiced languages; the clip for the
// interface's language, English for every other language and for a missing
// recording.

#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/core/behaviour.h"

namespace ProjectHalcyra::YuvoPlayer::Audio {

class AudioVoice : public engine::Behaviour {
    YUVO_COMPONENT(AudioVoice, engine::Behaviour)
public:
    using Clip = std::shared_ptr<engine::AudioClip>;
    Clip rusClip, engClip, gerClip, freClip, spaClip, porClip;

    Clip GetLocalizedAudioClip() const;
};

}  // namespace ProjectHalcyra::YuvoPlayer::Audio
