/*
 * Opens one of the three outputs and runs voices on it, either through an OpenAL source or by
 * counting time. mode_ decides whether OpenAL may be called at all, and a voice's source_ decides
 * which of the two ways it uses. A voice that gets no source or buffer keeps running on simTime_,
 * so callers see the same states. Closing works from the inside out: voices give up their sources,
 * clips their buffers, then the context and the device go.
 */
#include "engine/audio/audio_device.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"

namespace engine {

namespace {

// Extension entry points looked up at run time. The filter functions are called only while efx_ is
// set, the rendering function only in loopback mode.
LPALGENFILTERS pGenFilters = nullptr;
LPALDELETEFILTERS pDeleteFilters = nullptr;
LPALFILTERI pFilteri = nullptr;
LPALFILTERF pFilterf = nullptr;
LPALCLOOPBACKOPENDEVICESOFT pLoopbackOpen = nullptr;
LPALCISRENDERFORMATSUPPORTEDSOFT pIsRenderFormatSupported = nullptr;
LPALCRENDERSAMPLESSOFT pRenderSamples = nullptr;

bool g_warnedSources = false;
// Caps the log at 20 messages, as voices and the listener may report the same error each frame.
int g_alErrorsLogged = 0;

// alGetError also clears the error, so a message covers the calls made since the previous check.
void CheckAl(const char* where) {
    ALenum e = alGetError();
    if (e != AL_NO_ERROR && g_alErrorsLogged < 20) {
        ++g_alErrorsLogged;
        Log::Warning(std::string("[Audio] OpenAL error ") + std::to_string(e) + " in " + where);
    }
}

// Engine space is left-handed (+Z forward); OpenAL's is right-handed.
void ToAl(Vector3 v, float out[3]) {
    out[0] = v.x;
    out[1] = v.y;
    // A point at (1, 2, 3) becomes (1, 2, -3). Listener and sources both pass through here, which
    // keeps their relative placement right.
    out[2] = -v.z;
}

}  // namespace

// ---- AudioDevice ----

void AudioDevice::OpenDefault(bool headless) {
    if (open_) return;
    if (headless) {
        OpenNull();
        return;
    }
    ALCdevice* dev = alcOpenDevice(nullptr);
    if (!dev) {
        Log::Warning("[Audio] no sound device could be opened; sound runs silent");
        OpenNull();
        return;
    }
    // On failure OpenContext has not stored the device, so it must be closed here.
    if (!OpenContext(dev, nullptr)) {
        alcCloseDevice(dev);
        Log::Warning("[Audio] the sound device gave no context; sound runs silent");
        OpenNull();
        return;
    }
    // Set only once a context is current, because hasOpenAL() reads it as permission to call
    // OpenAL.
    mode_ = AudioOutputMode::Device;
    const ALCchar* name = alcGetString(dev, ALC_ALL_DEVICES_SPECIFIER);
    if (!name) name = alcGetString(dev, ALC_DEVICE_SPECIFIER);
    deviceName_ = name ? name : "OpenAL";
    ALCint freq = 0;
    alcGetIntegerv(dev, ALC_FREQUENCY, 1, &freq);
    frequency_ = freq;
}

void AudioDevice::OpenNull() {
    if (open_) Close();
    // Null output counts as open, so a later OpenDefault leaves it in place.
    open_ = true;
    mode_ = AudioOutputMode::Null;
    efx_ = false;
    floatBuffers_ = false;
    frequency_ = 0;
    deviceName_ = "null";
}

bool AudioDevice::OpenLoopback(int frequency) {
    if (open_) Close();
    // The extension is queried without a device because it supplies the function that opens one.
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        Log::Warning("[Audio] ALC_SOFT_loopback is missing; sound runs silent");
        OpenNull();
        return false;
    }
    pLoopbackOpen = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    pIsRenderFormatSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    pRenderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!pLoopbackOpen || !pIsRenderFormatSupported || !pRenderSamples) {
        OpenNull();
        return false;
    }
    ALCdevice* dev = pLoopbackOpen(nullptr);
    if (!dev || !pIsRenderFormatSupported(dev, frequency, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        if (dev) alcCloseDevice(dev);
        Log::Warning("[Audio] the loopback device does not render stereo float samples");
        OpenNull();
        return false;
    }
    // Key and value pairs ended by a 0. Channels and type must agree with the buffers given to
    // Render: two floats per frame.
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                            ALC_FREQUENCY,            frequency,       ALC_HRTF_SOFT,        ALC_FALSE,
                            0};
    if (!OpenContext(dev, attrs)) {
        alcCloseDevice(dev);
        OpenNull();
        return false;
    }
    mode_ = AudioOutputMode::Loopback;
    frequency_ = frequency;
    deviceName_ = "loopback";
    renderDebt_ = 0;
    captured_.clear();
    return true;
}

// Shared by device and loopback output. When it returns false no member has changed and the caller
// still owns the device.
bool AudioDevice::OpenContext(void* device, const int* attributes) {
    auto* dev = static_cast<ALCdevice*>(device);
    ALCcontext* ctx = alcCreateContext(dev, attributes);
    if (!ctx) return false;
    // The alGetProcAddress and alIsExtensionPresent calls below need a current context.
    if (!alcMakeContextCurrent(ctx)) {
        alcDestroyContext(ctx);
        return false;
    }
    device_ = dev;
    context_ = ctx;
    open_ = true;
    efx_ = false;
    if (alcIsExtensionPresent(dev, "ALC_EXT_EFX")) {
        pGenFilters = reinterpret_cast<LPALGENFILTERS>(alGetProcAddress("alGenFilters"));
        pDeleteFilters = reinterpret_cast<LPALDELETEFILTERS>(alGetProcAddress("alDeleteFilters"));
        pFilteri = reinterpret_cast<LPALFILTERI>(alGetProcAddress("alFilteri"));
        pFilterf = reinterpret_cast<LPALFILTERF>(alGetProcAddress("alFilterf"));
        // Filters are used only if all four functions were found.
        efx_ = pGenFilters && pDeleteFilters && pFilteri && pFilterf;
    }
    floatBuffers_ = alIsExtensionPresent("AL_EXT_FLOAT32");
    // Gain is ref / (ref + rolloff * (distance - ref)), with the distance clamped between
    // reference and maximum. With reference 1 and rolloff 1, a source 4 units away plays at 0.25.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    alGetError();
    return true;
}

void AudioDevice::Close() {
    if (!open_) return;
    // Voices go first: they read their position from a live source, and their sources must let go
    // of the buffers before clips can delete them.
    for (Voice* v : Voices()) v->DetachFromDevice();
    // Iterates over a copy because ReleaseBuffer removes the clip from Clips().
    for (AudioClip* c : std::vector<AudioClip*>(Clips())) c->ReleaseBuffer();
    Clips().clear();
    if (context_) {
        // A context should not be current when it is destroyed, and the device can close only
        // after its contexts are gone.
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(static_cast<ALCcontext*>(context_));
    }
    if (device_) alcCloseDevice(static_cast<ALCdevice*>(device_));
    context_ = nullptr;
    device_ = nullptr;
    open_ = false;
    // Reset after the releases above, which skip their OpenAL calls once the mode is Null.
    mode_ = AudioOutputMode::Null;
    efx_ = false;
    floatBuffers_ = false;
    frequency_ = 0;
    deviceName_.clear();
    captured_.clear();
    captured_.shrink_to_fit();
    renderDebt_ = 0;
}

void AudioDevice::SetListener(Vector3 position, Vector3 forward, Vector3 up, float gain) {
    if (!hasOpenAL()) return;
    float p[3], f[3], u[3];
    ToAl(position, p);
    ToAl(forward, f);
    ToAl(up, u);
    // OpenAL expects the forward vector followed by the up vector in one array.
    const float orientation[6] = {f[0], f[1], f[2], u[0], u[1], u[2]};
    alListenerfv(AL_POSITION, p);
    alListenerfv(AL_ORIENTATION, orientation);
    alListenerf(AL_GAIN, std::max(0.0f, gain));
    CheckAl("listener");
}

// out must have room for frames * 2 floats.
void AudioDevice::Render(float* out, int frames) {
    if (mode_ != AudioOutputMode::Loopback || frames <= 0) return;
    pRenderSamples(static_cast<ALCdevice*>(device_), out, frames);
}

void AudioDevice::RenderSeconds(double seconds) {
    if (mode_ != AudioOutputMode::Loopback || seconds <= 0) return;
    // Carries the fraction of a frame over to the next call, so rounding does not add up. At 44100
    // Hz, 0.016 s is 705.6 frames: 705 are rendered and 0.6 stays; the next call reaches 706.2 and
    // renders 706.
    renderDebt_ += seconds * frequency_;
    int frames = static_cast<int>(std::floor(renderDebt_));
    renderDebt_ -= frames;
    if (frames <= 0) return;
    if (capture_) {
        size_t at = captured_.size();
        captured_.resize(at + static_cast<size_t>(frames) * 2);
        Render(captured_.data() + at, frames);
    } else {
        // Rendering goes on with capture off, since loopback sources advance only when samples are
        // rendered.
        static std::vector<float> scratch;
        scratch.resize(static_cast<size_t>(frames) * 2);
        Render(scratch.data(), frames);
    }
}

std::vector<Voice*>& AudioDevice::Voices() {
    static auto* v = new std::vector<Voice*>();
    return *v;
}

std::vector<AudioClip*>& AudioDevice::Clips() {
    static auto* c = new std::vector<AudioClip*>();
    return *c;
}

void AudioDevice::AddVoice(Voice* v) { Voices().push_back(v); }
void AudioDevice::RemoveVoice(Voice* v) { std::erase(Voices(), v); }
void AudioDevice::AddClip(AudioClip* c) {
    // Keeps entries unique even if a clip is added twice.
    if (std::find(Clips().begin(), Clips().end(), c) == Clips().end()) Clips().push_back(c);
}
void AudioDevice::RemoveClip(AudioClip* c) { std::erase(Clips(), c); }

// ---- Voice ----

Voice::Voice() { AudioDevice::AddVoice(this); }

Voice::~Voice() {
    ReleaseSource();
    AudioDevice::RemoveVoice(this);
}

bool Voice::AcquireSource() {
    // A source survives Stop(), so a voice that plays again reuses it.
    if (source_) return true;
    if (!AudioDevice::hasOpenAL()) return false;
    alGetError();
    ALuint s = 0;
    alGenSources(1, &s);
    if (alGetError() != AL_NO_ERROR || s == 0) {
        if (!g_warnedSources) {
            g_warnedSources = true;
            Log::Warning("[Audio] out of OpenAL sources; further voices play silently");
        }
        return false;
    }
    source_ = s;
    return true;
}

// Detaches the buffer and filter before deleting the source, then deletes the filter. Afterwards
// source_ is 0 and the voice counts as simulated.
void Voice::ReleaseSource() {
    if (!source_) return;
    if (AudioDevice::hasOpenAL()) {
        alSourceStop(source_);
        alSourcei(source_, AL_BUFFER, 0);
        alSourcei(source_, AL_DIRECT_FILTER, AL_FILTER_NULL);
        alDeleteSources(1, &source_);
        if (filter_ && AudioDevice::hasEfx()) pDeleteFilters(1, &filter_);
        CheckAl("release source");
    }
    source_ = 0;
    filter_ = 0;
}

void Voice::DetachFromDevice() {
    if (!source_) return;
    // Position and state are read before ReleaseSource, as they come from the source. A sound that
    // had already ended is marked stopped instead of starting again as a simulated one.
    double t = time();
    bool still = playing_ && (paused_ || isPlaying());
    ReleaseSource();
    simTime_ = t;
    playing_ = still;
    if (!still) paused_ = false;
}

void Voice::Play(std::shared_ptr<AudioClip> clip, const VoiceParams& params, double offsetSeconds) {
    Stop();
    clip_ = std::move(clip);
    params_ = params;
    if (!clip_) return;
    // Null output needs only the length, so an unloaded clip is simulated without decoding it.
    if (clip_->loadState() != AudioDataLoadState::Loaded && AudioDevice::hasOpenAL()) clip_->LoadAudioData();
    if (clip_->loadState() == AudioDataLoadState::Failed) return;
    // Read after loading, because decoding a truncated file shortens the clip.
    double len = clip_->length();
    simTime_ = len > 0 ? std::clamp(offsetSeconds, 0.0, len) : 0.0;
    playing_ = len > 0;
    paused_ = false;
    if (!playing_) return;
    if (AudioDevice::hasOpenAL() && AcquireSource()) {
        unsigned int buffer = clip_->Buffer();
        if (!buffer) {
            // Giving the source back makes the voice simulated; playing_ stays true and Advance
            // moves the time on.
            ReleaseSource();
            return;  // simulated
        }
        alSourcei(source_, AL_BUFFER, static_cast<ALint>(buffer));
        // Parameters are set before alSourcePlay so that the first samples already have the right
        // gain and pitch.
        ApplyToSource();
        if (simTime_ > 0) alSourcef(source_, AL_SEC_OFFSET, static_cast<float>(simTime_));
        alSourcePlay(source_);
        CheckAl("play");
    }
}

void Voice::Stop() {
    playing_ = false;
    paused_ = false;
    simTime_ = 0;
    if (source_ && AudioDevice::hasOpenAL()) {
        alSourceStop(source_);
        // Detaching lets the clip delete its buffer; the source itself is kept for the next Play.
        alSourcei(source_, AL_BUFFER, 0);
        CheckAl("stop");
    }
}

void Voice::Pause() {
    if (!playing_ || paused_) return;
    if (source_) {
        ALint state = 0;
        alGetSourcei(source_, AL_SOURCE_STATE, &state);
        // The source may have finished since the last Advance. Marking it paused would let UnPause
        // start it again from the beginning.
        if (state != AL_PLAYING) {
            playing_ = false;
            return;
        }
        alSourcePause(source_);
    }
    paused_ = true;
}

void Voice::UnPause() {
    if (!paused_) return;
    paused_ = false;
    if (source_) alSourcePlay(source_);
}

// Simulated voices store the parameters too, since Advance uses their pitch and loop flag.
void Voice::Apply(const VoiceParams& params) {
    params_ = params;
    if (source_) ApplyToSource();
}

void Voice::ApplyToSource() {
    const VoiceParams& p = params_;
    alSourcef(source_, AL_GAIN, std::max(0.0f, p.gain));
    // Advance clamps pitch to the same range, so simulated and real voices move at the same speed.
    alSourcef(source_, AL_PITCH, std::clamp(p.pitch, 0.01f, 10.0f));
    alSourcei(source_, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
    if (p.spatial) {
        float pos[3];
        ToAl(p.position, pos);
        alSourcei(source_, AL_SOURCE_RELATIVE, AL_FALSE);
        alSourcefv(source_, AL_POSITION, pos);
        alSourcef(source_, AL_ROLLOFF_FACTOR, std::clamp(p.rolloff, 0.0f, 1.0f));
        alSourcef(source_, AL_REFERENCE_DISTANCE, std::max(0.01f, p.minDistance));
        // Keeps the maximum from falling below the reference distance: a minimum of 5 with a
        // maximum of 2 gives 5.
        alSourcef(source_, AL_MAX_DISTANCE, std::max(std::max(0.01f, p.minDistance), p.maxDistance));
    } else {
        const float zero[3] = {0, 0, 0};
        // Position zero relative to the listener keeps a 2D sound centred wherever the listener
        // moves.
        alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcefv(source_, AL_POSITION, zero);
        alSourcef(source_, AL_ROLLOFF_FACTOR, 0.0f);
    }
    if (AudioDevice::hasEfx()) {
        bool lp = p.gainHF < 0.999f, hp = p.gainLF < 0.999f;
        if (lp || hp) {
            if (!filter_) pGenFilters(1, &filter_);
            // A source takes one direct filter, so cuts at both ends are combined into a
            // band-pass.
            if (lp && hp) {
                pFilteri(filter_, AL_FILTER_TYPE, AL_FILTER_BANDPASS);
                pFilterf(filter_, AL_BANDPASS_GAIN, 1.0f);
                pFilterf(filter_, AL_BANDPASS_GAINHF, std::clamp(p.gainHF, 0.0f, 1.0f));
                pFilterf(filter_, AL_BANDPASS_GAINLF, std::clamp(p.gainLF, 0.0f, 1.0f));
            } else if (lp) {
                pFilteri(filter_, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
                pFilterf(filter_, AL_LOWPASS_GAIN, 1.0f);
                pFilterf(filter_, AL_LOWPASS_GAINHF, std::clamp(p.gainHF, 0.0f, 1.0f));
            } else {
                pFilteri(filter_, AL_FILTER_TYPE, AL_FILTER_HIGHPASS);
                pFilterf(filter_, AL_HIGHPASS_GAIN, 1.0f);
                pFilterf(filter_, AL_HIGHPASS_GAINLF, std::clamp(p.gainLF, 0.0f, 1.0f));
            }
            // Attached again on each call because a source copies the filter's settings at this
            // moment; later changes to the filter would not reach it.
            alSourcei(source_, AL_DIRECT_FILTER, static_cast<ALint>(filter_));
        } else {
            alSourcei(source_, AL_DIRECT_FILTER, AL_FILTER_NULL);
        }
    }
    CheckAl("apply");
}

void Voice::Advance(double seconds) {
    if (!playing_) return;
    if (source_) {
        ALint state = 0;
        alGetSourcei(source_, AL_SOURCE_STATE, &state);
        // A paused source reports AL_PAUSED and so stays active; only one that has ended clears
        // the flags.
        if (state == AL_STOPPED || state == AL_INITIAL) {
            playing_ = false;
            paused_ = false;
        }
        return;
    }
    if (paused_ || !clip_) return;
    double len = clip_->length();
    simTime_ += seconds * std::clamp(params_.pitch, 0.01f, 10.0f);
    if (simTime_ >= len) {
        if (params_.loop && len > 0) {
            // Keeps the overshoot when looping: in a 2 s clip, 1.9 s plus 0.3 s continues at 0.2
            // s.
            simTime_ = std::fmod(simTime_, len);
        } else {
            playing_ = false;
            simTime_ = 0;
        }
    }
}

// Asks the source directly, so it can turn false before Advance has cleared playing_.
bool Voice::isPlaying() const {
    if (!playing_ || paused_) return false;
    if (source_) {
        ALint state = 0;
        alGetSourcei(source_, AL_SOURCE_STATE, &state);
        return state == AL_PLAYING;
    }
    return true;
}

// A paused voice still reports its position, because pausing leaves playing_ set.
double Voice::time() const {
    if (!playing_) return 0;
    if (source_) {
        ALfloat t = 0;
        alGetSourcef(source_, AL_SEC_OFFSET, &t);
        return t;
    }
    return simTime_;
}

void Voice::SetTime(double seconds) {
    if (!clip_) return;
    double len = clip_->length();
    // Stays just below the end, as the full length would be past the last sample. A 2 s clip
    // allows up to 1.999999 s, an empty one only 0.
    simTime_ = std::clamp(seconds, 0.0, std::max(0.0, len - 1e-6));
    if (source_) {
        alSourcef(source_, AL_SEC_OFFSET, static_cast<float>(simTime_));
        CheckAl("set time");
    }
}

}  // namespace engine
