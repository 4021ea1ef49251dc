#pragma once
// Sound clips: decoded sample data (WAV, OGG Vorbis, FLAC through libsndfile)
// with its length, channel count and frequency. The sample data can be freed
// and loaded again from the clip's file; the description stays.

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/resources.h"

namespace engine {

enum class AudioDataLoadState { Unloaded, Loading, Loaded, Failed };

struct AudioClipError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class AudioClip : public Asset {
public:
    AudioClip();
    ~AudioClip() override;
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // A clip built from interleaved samples in -1..1 (tests, generated sounds).
    static std::shared_ptr<AudioClip> Create(std::string name, int channels, int frequency,
                                             std::vector<float> interleaved);
    // Reads a sound file; with preload the samples are decoded at once,
    // otherwise only its description. Raises AudioClipError for a missing
    // or damaged file.
    static std::shared_ptr<AudioClip> FromFile(const std::string& file, bool preload = true);
    // The file for a resource path: assets/PATH, or with .wav, .ogg or .flac
    // added; empty when none exists.
    static std::string FindFile(const std::string& resourcePath);

    // Length in seconds at pitch 1.
    float length() const { return frequency_ > 0 ? static_cast<float>(samples_) / frequency_ : 0.0f; }
    int samples() const { return samples_; }  // frames per channel
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    const std::string& file() const { return file_; }
    AudioDataLoadState loadState() const { return loadState_; }
    bool preloadAudioData = true;

    // Decodes the samples from the file (no-op when loaded); false on failure.
    bool LoadAudioData();
    // Frees the samples; sources playing the clip stop. Clips without a file
    // keep their data (nothing to load it from again) and return false.
    bool UnloadAudioData();

    // Interleaved samples; empty while unloaded.
    const std::vector<float>& data() const { return data_; }
    // Copies samples from frame offset into out (sized by the caller).
    bool GetData(std::vector<float>& out, int offsetFrames) const;

    // The OpenAL buffer of the current device (0 without one). Made on demand.
    unsigned int Buffer();
    // Forgets the OpenAL buffer (the device closes or the data went away).
    void ReleaseBuffer();

private:
    void DecodeFile();
    std::string file_;
    int samples_ = 0;
    int channels_ = 0;
    int frequency_ = 0;
    AudioDataLoadState loadState_ = AudioDataLoadState::Unloaded;
    std::vector<float> data_;
    unsigned int buffer_ = 0;
};

}  // namespace engine
