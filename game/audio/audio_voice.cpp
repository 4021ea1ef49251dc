/*
 * Picks the recording of a voice line that matches the localizer's current language, with the
 * English clip as the fallback.
 */
#include "game/audio/audio_voice.h"

#include "foundation/localization/vrax_localizator.h"

namespace ProjectHalcyra::YuvoPlayer::Audio {

AudioVoice::Clip AudioVoice::GetLocalizedAudioClip() const {
    VRAX::VRAXLocalizator* loc = VRAX::VRAXLocalizator::Instance();
    if (!loc) return engClip;
    // Null here means that no case matched, which is also how English itself is served.
    const Clip* pick = nullptr;
    switch (loc->currLanguage) {
        case VRAX::VRAXLanguage::Russian: pick = &rusClip; break;
        case VRAX::VRAXLanguage::German: pick = &gerClip; break;
        case VRAX::VRAXLanguage::French: pick = &freClip; break;
        case VRAX::VRAXLanguage::Spanish: pick = &spaClip; break;
        case VRAX::VRAXLanguage::Portuguese: pick = &porClip; break;
        default: break;
    }
    // A matched language with an empty clip falls back too: German without gerClip gives engClip.
    // As engClip is not checked, the result can be empty.
    return pick && *pick ? *pick : engClip;
}

}  // namespace ProjectHalcyra::YuvoPlayer::Audio

YUVO_REGISTER(ProjectHalcyra::YuvoPlayer::Audio::AudioVoice) {
    using V = ProjectHalcyra::YuvoPlayer::Audio::AudioVoice;
    type.Field("rusClip", &V::rusClip)
        .Field("engClip", &V::engClip)
        .Field("gerClip", &V::gerClip)
        .Field("freClip", &V::freClip)
        .Field("spaClip", &V::spaClip)
        .Field("porClip", &V::porClip);
}
