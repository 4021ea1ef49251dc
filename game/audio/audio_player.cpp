/*
 * Plays music, ambience and voice on three long-lived sources, and one-shot sounds on a pool of
 * further sources. Music calls set the clip and the fade flags, and Update then moves the volume
 * each frame and stops the source when a fade-out reaches zero. One-shot calls fill a OneShot
 * request, which Play hands to a free source together with a mixer group. Idents are resolved
 * through the catalogues before they join the same paths as clips. The static calls work on the
 * single instance, while channel volumes go to the mixer and can be set without it.
 */
#include "game/audio/audio_player.h"

#include <algorithm>

#include "engine/audio/audio_math.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace ProjectHalcyra::YuvoPlayer::Audio {

void AudioPlayer::EnsureGroups() {
    // Returns early once all four groups are known, which keeps the repeated call from
    // GetFreeSoundSource cheap.
    if (musicMixerChannel && soundMixerChannel && ambienceMixerChannel && voiceMixerChannel) return;
    if (!audioMixer) audioMixer = engine::AudioMixer::Default();
    if (!audioMixer) return;
    auto group = [this](Group& g, const char* name) {
        // A group that is already assigned is kept. A name the mixer does not have leaves the
        // handle empty, and the next call looks for it again.
        if (!g)
            if (engine::AudioMixerGroup* found = audioMixer->FindGroup(name)) g = audioMixer->GroupHandle(found);
    };
    group(musicMixerChannel, "Music");
    group(soundMixerChannel, "Sounds");
    group(ambienceMixerChannel, "Ambience");
    group(voiceMixerChannel, "Voice");
}

void AudioPlayer::Awake() {
    // Must run before the routing below, which would otherwise hand empty groups to the sources.
    EnsureGroups();
    // The three long-lived sources send to their groups unless the scene routed them.
    auto route = [](engine::Ref<engine::AudioSource>& s, const Group& g) {
        if (s && !s->outputAudioMixerGroup) s->outputAudioMixerGroup = g;
    };
    route(musicAudioSource, musicMixerChannel);
    route(ambienceAudioSource, ambienceMixerChannel);
    route(voiceAudioSource, voiceMixerChannel);
}

// ---- music ----

void AudioPlayer::PlayMusic(const Clip& clip, bool fadeIn, float volume, bool loop) {
    AudioPlayer* p = Instance();
    engine::AudioSource* s = p ? p->musicAudioSource.get() : nullptr;
    if (!s || !clip) return;
    // Read before the flags are cleared, because the branch for a clip that is already playing
    // needs to know whether it was on its way out.
    const bool wasFadingOut = p->_fadeMusicProcessOUT;
    p->_fadeMusicProcessIN = false;
    p->_fadeMusicProcessOUT = false;
    p->_targetFadeMusicVolume = volume;
    // A clip played directly names its catalogue entry, or none, so a save
    // never records the music that played before it.
    std::string ident = p->musicBD ? p->musicBD->IdentOfClip(clip.get()) : "";
    p->currPlayMusicIdent = ident.empty() ? kNoMusic : ident;
    // The same clip is not restarted, so it keeps its position. With fadeIn the fade begins at the
    // current volume: a track at 0.3 asked for 0.8 climbs from 0.3 and does not drop to 0 first.
    if (s->isPlaying() && s->clip == clip) {
        // Played again while it was fading out to stop: it stays, at its volume.
        if (wasFadingOut && !fadeIn) {
            s->volume = volume;
            s->loop = loop;
        }
        if (fadeIn) p->_fadeMusicProcessIN = true;
        return;
    }
    s->clip = clip;
    s->loop = loop;
    // A fade starts silent, and Update raises the volume to the target stored above.
    s->volume = fadeIn ? 0.0f : volume;
    s->Play();
    if (fadeIn) p->_fadeMusicProcessIN = true;
}

void AudioPlayer::PlayMusic(const std::string& musicIdentFromBD, bool fadeIn, float volume, bool loop) {
    AudioPlayer* p = Instance();
    if (!p) return;
    AudioBDElement* e = Lookup(p->musicBD, musicIdentFromBD, "music");
    // Lookup has already warned about an unknown ident; an entry without a clip ends here without
    // a message.
    if (!e || !e->clip) return;
    PlayMusic(e->clip, fadeIn, volume, loop);
    // Has to follow the call, since the clip overload writes the ident it finds by clip. When two
    // entries share one clip that would be the first of them, not the one asked for.
    p->currPlayMusicIdent = musicIdentFromBD;
}

void AudioPlayer::StopMusic(bool fadeOut, bool unloadAudioDataAfterStop) {
    AudioPlayer* p = Instance();
    engine::AudioSource* s = p ? p->musicAudioSource.get() : nullptr;
    if (!s || !s->isPlaying()) return;
    p->_fadeMusicProcessIN = false;
    p->_fadeMusicProcessOUT = false;
    if (fadeOut) {
        // Only marks the fade. The source plays on until Update has brought it to zero, then stops
        // it and drops the clip.
        p->_fadeMusicProcessOUT = true;
    } else {
        s->Stop();
        if (unloadAudioDataAfterStop && s->clip) s->clip->UnloadAudioData();
        s->clip = nullptr;
    }
    // Cleared at once, even while a fade-out can still be heard.
    p->currPlayMusicIdent.clear();
}

void AudioPlayer::PauseMusic() {
    AudioPlayer* p = Instance();
    engine::AudioSource* s = p ? p->musicAudioSource.get() : nullptr;
    if (s && s->isPlaying()) s->Pause();
}

void AudioPlayer::UnPauseMusic() {
    AudioPlayer* p = Instance();
    if (engine::AudioSource* s = p ? p->musicAudioSource.get() : nullptr) s->UnPause();
}

void AudioPlayer::LoadMusicAudioData(const std::string& musicIdentFromBD) {
    // The lookup itself loads the clip resource if the entry has only a path so far, so this may
    // do both steps.
    if (AudioBDElement* e = GetAudioFromMusicBD(musicIdentFromBD); e && e->clip) e->clip->LoadAudioData();
}

void AudioPlayer::UnloadMusicAudioData(const std::string& musicIdentFromBD) {
    if (AudioBDElement* e = GetAudioFromMusicBD(musicIdentFromBD); e && e->clip) e->clip->UnloadAudioData();
}

AudioBDElement* AudioPlayer::Lookup(engine::Ref<AudioBD>& bd, const std::string& ident, const char* what) {
    // A missing catalogue and an unknown ident both give null and the same warning. An entry whose
    // clip failed to load is returned, so callers test the clip too.
    AudioBDElement* e = bd ? bd->GetAudio(ident) : nullptr;
    if (!e) engine::Log::Warning(std::string("[AudioPlayer] no ") + what + " '" + ident + "' in the catalogue");
    return e;
}

AudioBDElement* AudioPlayer::GetAudioFromMusicBD(const std::string& ident) {
    // Unlike Lookup, this and the two getters below return null without a warning, so they suit a
    // caller that only wants to know whether an ident exists.
    return Instance() && Instance()->musicBD ? Instance()->musicBD->GetAudio(ident) : nullptr;
}

AudioBDElement* AudioPlayer::GetAudioFromSoundsBD(const std::string& ident) {
    return Instance() && Instance()->soundsBD ? Instance()->soundsBD->GetAudio(ident) : nullptr;
}

AudioBDElement* AudioPlayer::GetAudioFromAmbienceBD(const std::string& ident) {
    return Instance() && Instance()->ambienceBD ? Instance()->ambienceBD->GetAudio(ident) : nullptr;
}

void AudioPlayer::Update() {
    engine::AudioSource* s = musicAudioSource.get();
    if (!s) return;
    float dt = engine::Time::deltaTime();
    if (_fadeMusicProcessIN) {
        // Toward the target from either side, so a lower target lowers it.
        if (s->volume < _targetFadeMusicVolume)
            s->volume = std::min(_targetFadeMusicVolume, s->volume + defaultMusicFadeInSpeed * dt);
        else if (s->volume > _targetFadeMusicVolume)
            s->volume = std::max(_targetFadeMusicVolume, s->volume - defaultMusicFadeInSpeed * dt);
        // Exact comparison works because min and max end on the target itself: at 0.78 with a step
        // of 0.05 and a target of 0.8, the sum 0.83 is cut to 0.8.
        if (s->volume == _targetFadeMusicVolume) _fadeMusicProcessIN = false;
    }
    // PlayMusic and StopMusic clear both flags before they raise one, so the two fades do not pull
    // the volume in opposite directions.
    if (_fadeMusicProcessOUT) {
        // A volume of 0.05 with a step of 0.1 is held at 0 instead of going negative, and the
        // source is then stopped in the same frame.
        if (s->volume > 0) s->volume = std::max(0.0f, s->volume - defaultMusicFadeOutSpeed * dt);
        if (s->volume <= 0) {
            s->Stop();
            s->clip = nullptr;
            _fadeMusicProcessOUT = false;
        }
    }
}

// ---- ambience and voice ----

void AudioPlayer::PlayAmbience(const Clip& clip, float volume, bool loop) {
    engine::AudioSource* s = Instance() ? Instance()->ambienceAudioSource.get() : nullptr;
    if (!s) return;
    s->volume = volume;
    s->clip = clip;
    s->loop = loop;
    // Played without a check for the same clip, so a repeated call issues Play again, unlike
    // PlayMusic.
    s->Play();
}

void AudioPlayer::PlayAmbience(const std::string& ambienceIdentFromBD, float volume, bool loop) {
    AudioPlayer* p = Instance();
    if (!p) return;
    AudioBDElement* e = Lookup(p->ambienceBD, ambienceIdentFromBD, "ambience");
    if (!e || !e->clip) return;
    PlayAmbience(e->clip, volume, loop);
    // The clip overload does not touch this field, so the ident is recorded here.
    p->currPlayAmbienceIdent = ambienceIdentFromBD;
}

void AudioPlayer::StopAmbience() {
    AudioPlayer* p = Instance();
    if (!p) return;
    if (engine::AudioSource* s = p->ambienceAudioSource.get()) s->Stop();
    p->currPlayAmbienceIdent.clear();
}

void AudioPlayer::PlayVoice(const Clip& clip, float volume) {
    engine::AudioSource* s = Instance() ? Instance()->voiceAudioSource.get() : nullptr;
    if (!s) return;
    // Volume and clip are set, but the loop setting stays as the source has it.
    s->volume = volume;
    s->clip = clip;
    s->Play();
}

void AudioPlayer::StopVoice() {
    if (engine::AudioSource* s = Instance() ? Instance()->voiceAudioSource.get() : nullptr) s->Stop();
}

// ---- one-shots ----

AudioSoundSource* AudioPlayer::GetFreeSoundSource() {
    // Play reads the mixer groups right after this call, so groups that could not be found on
    // Awake get another chance here.
    EnsureGroups();
    // Takes the first idle source in pool order; empty references are skipped.
    for (auto& ref : soundSourcesPool)
        if (AudioSoundSource* s = ref.get(); s && !s->isPlaying()) return s;
    AudioSoundSource* tmpl = sourceForInstantiate.get();
    if (!tmpl) return nullptr;
    // Every pooled source is busy, so the template's object is copied. Overlapping sounds are
    // therefore not cut off when the pool runs out, at the price of a new object for each extra
    // one. Without a template the sound is dropped.
    engine::GameObject* copy = engine::Instantiate(tmpl->gameObject());
    copy->SetName(kOverPoolName);
    AudioSoundSource* s = copy->GetComponent<AudioSoundSource>();
    if (s) s->destroyAfterPlaying = true;  // never pooled, so it must not linger
    return s;
}

namespace {

enum class Placement { Flat, World };
enum class Route { Sounds, Voice };

// One request for a one-shot. The small builders below each take or return it by value and can be
// nested, as in At(Range(Volume(1), lo, hi), pos); the defaults describe a flat, unpitched sound
// on the sounds channel that starts at once.
struct OneShot {
    float volume = 1;
    bool randomPitch = false;
    float minPitch = 1, maxPitch = 1;
    Placement placement = Placement::Flat;
    engine::Vector3 worldPos;
    Route route = Route::Sounds;
    float delay = -1;  // < 0: at once
};

}  // namespace

// The single exit for one-shots. A missing player, a null clip or no available source each end the
// request silently, so the public overloads need no checks of their own.
static void Play(const AudioPlayer::Clip& clip, const OneShot& o) {
    AudioPlayer* p = AudioPlayer::Instance();
    if (!p || !clip) return;
    AudioSoundSource* s = p->GetFreeSoundSource();
    if (!s) return;
    const AudioPlayer::Group& g = o.route == Route::Voice ? p->voiceMixerChannel : p->soundMixerChannel;
    // Without randomPitch both bounds are 1, which fixes the pitch whatever the request's own
    // bounds say.
    float lo = o.randomPitch ? o.minPitch : 1, hi = o.randomPitch ? o.maxPitch : 1;
    // Placement is tested before the delay, so a delay on a world sound would be ignored; the
    // callers here set a delay on flat sounds only.
    if (o.placement == Placement::World)
        s->PlayPitchedSound3D(clip, o.worldPos, o.volume, lo, hi, g);
    else if (o.delay >= 0)
        s->PlayPitchedSound2DWithDelay(clip, o.volume, lo, hi, o.delay, g);
    else
        s->PlayPitchedSound2D(clip, o.volume, lo, hi, g);
}

static OneShot Pitched(float volume) {
    OneShot o;
    o.volume = volume;
    o.randomPitch = true;
    // Without a player the bounds stay at 1, and Play does nothing in that case anyway.
    if (AudioPlayer* p = AudioPlayer::Instance()) {
        o.minPitch = p->defaultMinPitchValue;
        o.maxPitch = p->defaultMaxPitchValue;
    }
    return o;
}

static OneShot Volume(float volume) {
    OneShot o;
    o.volume = volume;
    return o;
}

static OneShot At(OneShot o, engine::Vector3 pos) {
    o.placement = Placement::World;
    o.worldPos = pos;
    return o;
}

static OneShot Range(OneShot o, float lo, float hi) {
    // Switches random pitch on as well, so it can be applied to a plain Volume request; the given
    // bounds replace the player's defaults.
    o.randomPitch = true;
    o.minPitch = lo;
    o.maxPitch = hi;
    return o;
}

// The ident's clip at volume, or at the element's default volume when volume < 0.
static void PlayIdent(const std::string& ident, OneShot o, bool useDefaultVolume) {
    AudioPlayer* p = AudioPlayer::Instance();
    if (!p) return;
    AudioBDElement* e = p->soundsBD ? p->soundsBD->GetAudio(ident) : nullptr;
    if (!e) {
        engine::Log::Warning("[AudioPlayer] no sound '" + ident + "' in the catalogue");
        return;
    }
    // The flag decides, not the number in the request. PlaySound2D(ident) passes a volume of 1
    // that is overwritten here, for example by 0.6 from the catalogue, while a volume given by the
    // caller is used as it is.
    if (useDefaultVolume) o.volume = e->defaultVolume;
    Play(e->clip, o);
}

void AudioPlayer::PlaySound2D(const Clip& clip) { Play(clip, Volume(1)); }
void AudioPlayer::PlaySound2D(const Clip& clip, float volume) { Play(clip, Volume(volume)); }
void AudioPlayer::PlaySound2D(const std::string& ident) { PlayIdent(ident, Volume(1), true); }
void AudioPlayer::PlaySound2D(const std::string& ident, float volume) { PlayIdent(ident, Volume(volume), false); }

void AudioPlayer::PlaySound2DWithDelay(const Clip& clip, float delayTime) {
    OneShot o = Volume(1);
    // Negative values mean "at once" inside OneShot, so a delay of -2 is raised to 0 and still
    // takes the delayed call.
    o.delay = std::max(0.0f, delayTime);
    Play(clip, o);
}

void AudioPlayer::PlaySound2DWithRandomPitch(const Clip& clip) { Play(clip, Pitched(1)); }
void AudioPlayer::PlaySound2DWithRandomPitch(const std::string& ident) { PlayIdent(ident, Pitched(1), true); }
// The number of floats after a clip selects the meaning: one is the volume, two are the pitch
// bounds, three are the volume followed by the bounds. The 3D overloads follow the same order
// after the position.
void AudioPlayer::PlaySound2DWithRandomPitch(const Clip& clip, float minPitchValue, float maxPitchValue) {
    Play(clip, Range(Volume(1), minPitchValue, maxPitchValue));
}
void AudioPlayer::PlaySound2DWithRandomPitch(const Clip& clip, float volume) { Play(clip, Pitched(volume)); }
void AudioPlayer::PlaySound2DWithRandomPitch(const Clip& clip, float volume, float minPitchValue, float maxPitchValue) {
    Play(clip, Range(Volume(volume), minPitchValue, maxPitchValue));
}

void AudioPlayer::PlaySound2DWithRandomPitchAndDelay(const Clip& clip, float delayTime) {
    OneShot o = Pitched(1);
    o.delay = std::max(0.0f, delayTime);
    Play(clip, o);
}

void AudioPlayer::PlayVoiceSound2D(const Clip& clip) { PlayVoiceSound2D(clip, 1); }
// Runs on a one-shot source and only borrows the voice group. Such lines can overlap, and
// StopVoice, which acts on the long-lived voice source, does not end them.
void AudioPlayer::PlayVoiceSound2D(const Clip& clip, float volume) {
    OneShot o = Volume(volume);
    o.route = Route::Voice;
    Play(clip, o);
}

void AudioPlayer::PlaySound3D(const Clip& clip, engine::Vector3 pos) { Play(clip, At(Volume(1), pos)); }
void AudioPlayer::PlaySound3D(const Clip& clip, engine::Vector3 pos, float volume) {
    Play(clip, At(Volume(volume), pos));
}
void AudioPlayer::PlaySound3D(const std::string& ident, engine::Vector3 pos) {
    // The 1 is a placeholder that the element's default volume replaces.
    PlayIdent(ident, At(Volume(1), pos), true);
}
void AudioPlayer::PlaySound3D(const std::string& ident, engine::Vector3 pos, float volume) {
    PlayIdent(ident, At(Volume(volume), pos), false);
}

void AudioPlayer::PlaySound3DWithRandomPitch(const Clip& clip, engine::Vector3 pos) { Play(clip, At(Pitched(1), pos)); }
void AudioPlayer::PlaySound3DWithRandomPitch(const Clip& clip, engine::Vector3 pos, float minPitchValue,
                                             float maxPitchValue) {
    Play(clip, At(Range(Volume(1), minPitchValue, maxPitchValue), pos));
}
void AudioPlayer::PlaySound3DWithRandomPitch(const Clip& clip, engine::Vector3 pos, float volume) {
    Play(clip, At(Pitched(volume), pos));
}
void AudioPlayer::PlaySound3DWithRandomPitch(const Clip& clip, engine::Vector3 pos, float volume, float minPitchValue,
                                             float maxPitchValue) {
    Play(clip, At(Range(Volume(volume), minPitchValue, maxPitchValue), pos));
}

void AudioPlayer::PlayVoiceSound3D(const Clip& clip, engine::Vector3 pos) { PlayVoiceSound3D(clip, pos, 1); }
void AudioPlayer::PlayVoiceSound3D(const Clip& clip, engine::Vector3 pos, float volume) {
    // Placement and route are independent, so a voice line in the world still goes to the voice
    // group.
    OneShot o = At(Volume(volume), pos);
    o.route = Route::Voice;
    Play(clip, o);
}

// ---- channel volumes ----

float AudioPlayer::VolumeToDecibels(float value, bool silentAtZero) {
    return engine::VolumeSettingToDecibels(value, silentAtZero);
}

void AudioPlayer::SetParameter(const std::string& name, float decibels) {
    std::shared_ptr<engine::AudioMixer> mixer = Instance() ? Instance()->audioMixer : nullptr;
    // Falls back to the default mixer when there is no player or it has no mixer, so volumes can
    // be applied before a player exists.
    if (!mixer) mixer = engine::AudioMixer::Default();
    if (mixer) mixer->SetFloat(name, decibels);
}

void AudioPlayer::SetChannelMusicVolume(float value) { SetParameter("MusicVolume", VolumeToDecibels(value)); }
void AudioPlayer::SetChannelSoundsVolume(float value) { SetParameter("SoundsVolume", VolumeToDecibels(value)); }
void AudioPlayer::SetChannelAmbienceVolume(float value) { SetParameter("AmbienceVolume", VolumeToDecibels(value)); }
void AudioPlayer::SetChannelVoiceVolume(float value) { SetParameter("VoiceVolume", VolumeToDecibels(value)); }
void AudioPlayer::SetChannelCustomVolume(const std::string& paramName, float value) {
    // Passes false for silentAtZero, where the four named channels above rely on its default
    // value.
    SetParameter(paramName, VolumeToDecibels(value, false));
}

}  // namespace ProjectHalcyra::YuvoPlayer::Audio

YUVO_REGISTER(ProjectHalcyra::YuvoPlayer::Audio::AudioPlayer) {
    using A = ProjectHalcyra::YuvoPlayer::Audio::AudioPlayer;
    // The fade flags and the fade target are not among the registered fields; PlayMusic and
    // StopMusic set them while the game runs.
    type.Field("currPlayMusicIdent", &A::currPlayMusicIdent)
        .Field("currPlayAmbienceIdent", &A::currPlayAmbienceIdent)
        .Field("defaultMusicFadeInSpeed", &A::defaultMusicFadeInSpeed)
        .Field("defaultMusicFadeOutSpeed", &A::defaultMusicFadeOutSpeed)
        .Field("defaultMinPitchValue", &A::defaultMinPitchValue)
        .Field("defaultMaxPitchValue", &A::defaultMaxPitchValue)
        .Field("musicAudioSource", &A::musicAudioSource)
        .Field("ambienceAudioSource", &A::ambienceAudioSource)
        .Field("voiceAudioSource", &A::voiceAudioSource)
        .Field("soundSourcesPool", &A::soundSourcesPool)
        .Field("sourceForInstantiate", &A::sourceForInstantiate)
        .Field("musicBD", &A::musicBD)
        .Field("soundsBD", &A::soundsBD)
        .Field("ambienceBD", &A::ambienceBD)
        .Field("audioMixer", &A::audioMixer)
        .Field("musicMixerChannel", &A::musicMixerChannel)
        .Field("soundMixerChannel", &A::soundMixerChannel)
        .Field("ambienceMixerChannel", &A::ambienceMixerChannel)
        .Field("voiceMixerChannel", &A::voiceMixerChannel);
}
