/*
 * Turns sound files or generated samples into interleaved floats and hands them to OpenAL as a
 * buffer made on first use. Samples pass from libsndfile through DecodeFile into data_, and from
 * there through Buffer() into OpenAL. loadState_ tells whether data_ may be read, while the
 * channel count, frequency and length outlive an unload. A clip that owns a buffer is listed with
 * AudioDevice, so closing the device can delete it while the context still exists.
 */
#include "engine/audio/audio_clip.h"

#include <AL/al.h>
#include <AL/alext.h>
#include <sndfile.h>

#include <algorithm>
#include <filesystem>

#include "engine/audio/audio_device.h"
#include "engine/core/log.h"

namespace engine {

namespace {

// Longest clip accepted from a file: a damaged header must not make us
// allocate gigabytes.
constexpr sf_count_t kMaxFrames = sf_count_t(48000) * 60 * 30;

// Closes the handle on scope exit, including when a check throws. f stays null if opening failed,
// so callers test it before they read info.
struct SndFile {
    SNDFILE* f = nullptr;
    // Zeroed because sf_open expects a cleared format field in read mode.
    SF_INFO info{};
    explicit SndFile(const std::string& path) { f = sf_open(path.c_str(), SFM_READ, &info); }
    ~SndFile() {
        if (f) sf_close(f);
    }
};

// Runs before memory is sized from the header. The frame limit, 86,400,000, also keeps the later
// casts to int in range.
void CheckInfo(const SF_INFO& info, const std::string& file) {
    if (info.channels < 1 || info.channels > 8)
        throw AudioClipError("sound file '" + file + "' has " + std::to_string(info.channels) + " channels");
    if (info.samplerate < 1000 || info.samplerate > 192000)
        throw AudioClipError("sound file '" + file + "' has a frequency of " + std::to_string(info.samplerate));
    if (info.frames < 0 || info.frames > kMaxFrames)
        throw AudioClipError("sound file '" + file + "' is too long");
}

}  // namespace

AudioClip::AudioClip() = default;

AudioClip::~AudioClip() { ReleaseBuffer(); }

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int channels, int frequency,
                                             std::vector<float> interleaved) {
    if (channels < 1 || frequency < 1) throw AudioClipError("clip '" + name + "' needs channels and a frequency");
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->channels_ = channels;
    clip->frequency_ = frequency;
    // Drops an incomplete last frame: 7 floats in stereo become 6, which gives 3 frames.
    interleaved.resize(interleaved.size() - interleaved.size() % static_cast<size_t>(channels));
    clip->samples_ = static_cast<int>(interleaved.size() / static_cast<size_t>(channels));
    clip->data_ = std::move(interleaved);
    clip->loadState_ = AudioDataLoadState::Loaded;
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromFile(const std::string& file, bool preload) {
    SndFile sf(file);
    // No handle exists after a failed open, so the null argument asks libsndfile for the error of
    // that open.
    if (!sf.f) throw AudioClipError("cannot read sound file '" + file + "': " + sf_strerror(nullptr));
    CheckInfo(sf.info, file);
    auto clip = std::make_shared<AudioClip>();
    clip->file_ = file;
    clip->name = std::filesystem::path(file).stem().string();
    clip->channels_ = sf.info.channels;
    clip->frequency_ = sf.info.samplerate;
    clip->samples_ = static_cast<int>(sf.info.frames);
    clip->preloadAudioData = preload;
    // DecodeFile opens the file again and replaces the description read above. Without preload the
    // state stays Unloaded until LoadAudioData or Buffer needs the samples.
    if (preload) clip->DecodeFile();
    return clip;
}

std::string AudioClip::FindFile(const std::string& resourcePath) {
    namespace fs = std::filesystem;
    std::string base = Resources::FullPath(resourcePath);
    // The error_code overloads report an unreadable path as "not a file" instead of throwing.
    std::error_code ec;
    if (fs::is_regular_file(base, ec)) return base;
    for (const char* ext : {".wav", ".ogg", ".flac"}) {
        std::string candidate = base + ext;
        if (fs::is_regular_file(candidate, ec)) return candidate;
    }
    return {};
}

// Members change only after the read has succeeded, so an exception leaves the previous samples
// and description in place. The header is checked again because the file may have changed since
// FromFile.
void AudioClip::DecodeFile() {
    SndFile sf(file_);
    if (!sf.f) throw AudioClipError("cannot read sound file '" + file_ + "': " + sf_strerror(nullptr));
    CheckInfo(sf.info, file_);
    std::vector<float> data(static_cast<size_t>(sf.info.frames) * static_cast<size_t>(sf.info.channels));
    // Counts frames, not floats, hence the multiplication by channels when the vector is resized.
    sf_count_t got = sf_readf_float(sf.f, data.data(), sf.info.frames);
    if (got < 0) throw AudioClipError("damaged sound file '" + file_ + "'");
    if (got < sf.info.frames) {
        // A truncated file: keep what could be read.
        Log::Warning("[Audio] sound file '" + file_ + "' ends early");
        data.resize(static_cast<size_t>(got) * static_cast<size_t>(sf.info.channels));
    }
    channels_ = sf.info.channels;
    frequency_ = sf.info.samplerate;
    // Taken from the frames read, so length() matches the decoded data even for a truncated file.
    samples_ = static_cast<int>(got);
    data_ = std::move(data);
    loadState_ = AudioDataLoadState::Loaded;
}

// Turns decoding exceptions into the Failed state and a log entry. Only Loaded returns early, so a
// failed clip is tried again on the next call.
bool AudioClip::LoadAudioData() {
    if (loadState_ == AudioDataLoadState::Loaded) return true;
    if (file_.empty()) return false;
    try {
        loadState_ = AudioDataLoadState::Loading;
        DecodeFile();
        return true;
    } catch (const std::exception& e) {
        loadState_ = AudioDataLoadState::Failed;
        Log::Error(std::string("[Audio] ") + e.what());
        return false;
    }
}

bool AudioClip::UnloadAudioData() {
    if (file_.empty()) return false;
    // Stopping a voice detaches the buffer from its source. This must come before ReleaseBuffer,
    // since OpenAL refuses to delete a buffer that is still attached.
    for (Voice* v : std::vector<Voice*>(AudioDevice::voices()))
        if (v->clip().get() == this) v->Stop();
    ReleaseBuffer();
    data_.clear();
    // clear() alone keeps the capacity; this asks for the memory back.
    data_.shrink_to_fit();
    loadState_ = AudioDataLoadState::Unloaded;
    return true;
}

// The size of out is the request, in floats. With 100 stereo frames, offset 90 and room for 40
// floats, start is 180 and 20 floats are copied; the rest of out is left as it was and the result
// is still true.
bool AudioClip::GetData(std::vector<float>& out, int offsetFrames) const {
    if (loadState_ != AudioDataLoadState::Loaded || offsetFrames < 0) return false;
    size_t start = static_cast<size_t>(offsetFrames) * static_cast<size_t>(channels_);
    if (start > data_.size()) return false;
    size_t n = std::min(out.size(), data_.size() - start);
    std::copy_n(data_.begin() + static_cast<std::ptrdiff_t>(start), n, out.begin());
    return true;
}

unsigned int AudioClip::Buffer() {
    if (!AudioDevice::hasOpenAL()) return 0;
    if (buffer_) return buffer_;
    if (loadState_ != AudioDataLoadState::Loaded && !LoadAudioData()) return 0;
    if (samples_ <= 0) return 0;
    // OpenAL takes mono or stereo; more channels are mixed down to mono.
    int outChannels = channels_ <= 2 ? channels_ : 1;
    std::vector<float> mixed;
    // Mono and stereo clips upload straight from data_, without a copy.
    const std::vector<float>* src = &data_;
    if (channels_ > 2) {
        mixed.resize(static_cast<size_t>(samples_));
        for (int i = 0; i < samples_; ++i) {
            float sum = 0;
            for (int c = 0; c < channels_; ++c) sum += data_[static_cast<size_t>(i * channels_ + c)];
            // Averaging keeps the mix within the range of its inputs: six channels that add up to
            // 3.0 give 0.5.
            mixed[static_cast<size_t>(i)] = sum / static_cast<float>(channels_);
        }
        src = &mixed;
    }
    // Clears older errors, so the check below concerns only alGenBuffers.
    alGetError();
    ALuint b = 0;
    alGenBuffers(1, &b);
    if (alGetError() != AL_NO_ERROR) return 0;
    if (AudioDevice::hasFloatBuffers()) {
        ALenum fmt = outChannels == 1 ? AL_FORMAT_MONO_FLOAT32 : AL_FORMAT_STEREO_FLOAT32;
        alBufferData(b, fmt, src->data(), static_cast<ALsizei>(src->size() * sizeof(float)), frequency_);
    } else {
        std::vector<short> pcm(src->size());
        // Clamping comes before the cast so that loud samples cannot overflow a short: 1.5 becomes
        // 32767.
        for (size_t i = 0; i < src->size(); ++i)
            pcm[i] = static_cast<short>(std::clamp((*src)[i], -1.0f, 1.0f) * 32767.0f);
        ALenum fmt = outChannels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
        alBufferData(b, fmt, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(short)), frequency_);
    }
    // buffer_ is still 0 here, so a later call tries the upload again.
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &b);
        Log::Error("[Audio] OpenAL refused the samples of clip '" + name + "'");
        return 0;
    }
    buffer_ = b;
    AudioDevice::AddClip(this);
    return buffer_;
}

void AudioClip::ReleaseBuffer() {
    if (!buffer_) return;
    // Without OpenAL there is no context to delete in, so only the stored name is forgotten.
    if (AudioDevice::hasOpenAL()) {
        alDeleteBuffers(1, &buffer_);
        alGetError();
    }
    buffer_ = 0;
    AudioDevice::RemoveClip(this);
}

}  // namespace engine
