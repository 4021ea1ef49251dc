#pragma once
// The sound output and the voices that play clips on it.
//
// Three kinds of output:
// - Null: no OpenAL at all (headless runs, or no device could be opened).
//   Voices keep their state (playing, paused, position) and advance with
//   the real frame time, so everything above works unchanged.
// - Device: the default OpenAL device (ALSOFT_DRIVERS picks its back end).
// - Loopback: an OpenAL loopback device (ALC_SOFT_loopback) whose samples are
//   rendered on demand, one frame's worth per frame, for tests that check
//   what was heard.
//
// A voice is one playing sound: an OpenAL source when there is one, a
// simulated one otherwise (null output, or the device ran out of sources).

#include <memory>
#include <string>
#include <vector>

#include "engine/math/vector.h"

namespace engine {

class AudioClip;

enum class AudioOutputMode { Null, Device, Loopback };

class AudioDevice {
public:
    // Opens the default output: Null when headless or when no OpenAL device
    // opens (logged), otherwise the default OpenAL device.
    static void OpenDefault(bool headless);
    static void OpenNull();
    // Stereo float loopback at the given frequency; false (and Null output)
    // when the extension is missing.
    static bool OpenLoopback(int frequency = 44100);
    // Stops every voice (they keep their state as simulated voices) and
    // closes OpenAL.
    static void Close();

    static bool isOpen() { return open_; }
    static AudioOutputMode mode() { return mode_; }
    static bool hasOpenAL() { return mode_ != AudioOutputMode::Null; }
    static bool hasEfx() { return efx_; }
    static bool hasFloatBuffers() { return floatBuffers_; }
    static int frequency() { return frequency_; }
    static const std::string& deviceName() { return deviceName_; }

    // Listener pose (engine space) and gain.
    static void SetListener(Vector3 position, Vector3 forward, Vector3 up, float gain);

    // Loopback only: renders frames of interleaved stereo into out.
    static void Render(float* out, int frames);
    // Loopback only: renders seconds of sound into the capture buffer (the
    // per-frame audio update calls this with the real frame time).
    static void RenderSeconds(double seconds);
    static void SetCaptureEnabled(bool on) { capture_ = on; }
    static std::vector<float>& captured() { return captured_; }
    static void ClearCaptured() { captured_.clear(); }

    // Registry of live voices and clips with buffers, so that closing the
    // device can release what belongs to it.
    static void AddVoice(class Voice* v);
    static void RemoveVoice(class Voice* v);
    static void AddClip(AudioClip* c);
    static void RemoveClip(AudioClip* c);
    static const std::vector<class Voice*>& voices() { return Voices(); }

private:
    static bool OpenContext(void* device, const int* attributes);
    static inline bool open_ = false;
    static inline AudioOutputMode mode_ = AudioOutputMode::Null;
    static inline bool efx_ = false;
    static inline bool floatBuffers_ = false;
    static inline int frequency_ = 0;
    static inline std::string deviceName_;
    static inline void* device_ = nullptr;
    static inline void* context_ = nullptr;
    static inline bool capture_ = true;
    static inline double renderDebt_ = 0;
    static inline std::vector<float> captured_;
    // Never destroyed: voices and clips may outlive static destruction.
    static std::vector<class Voice*>& Voices();
    static std::vector<AudioClip*>& Clips();
};

// What a voice sounds like; applied every audio frame.
struct VoiceParams {
    float gain = 1;       // linear: source volume x mixer groups
    float pitch = 1;
    bool loop = false;
    bool spatial = false;  // false: 2D, no attenuation, centred
    Vector3 position;      // world position (engine space) when spatial
    float rolloff = 1;     // 0..1, the spatial blend
    float minDistance = 1;
    float maxDistance = 500;
    float gainHF = 1;      // low-pass shelf gain (1: open)
    float gainLF = 1;      // high-pass shelf gain (1: open)
};

class Voice {
public:
    Voice();
    ~Voice();
    Voice(const Voice&) = delete;
    Voice& operator=(const Voice&) = delete;

    // Starts the clip from offsetSeconds (loads its data when needed).
    void Play(std::shared_ptr<AudioClip> clip, const VoiceParams& params, double offsetSeconds = 0);
    void Stop();
    void Pause();
    void UnPause();
    void Apply(const VoiceParams& params);
    // Simulated voices advance by real seconds; OpenAL ones ask the source.
    void Advance(double seconds);

    bool isPlaying() const;  // playing and not paused
    bool isPaused() const { return paused_; }
    bool isActive() const { return isPlaying() || paused_; }
    double time() const;
    void SetTime(double seconds);
    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    bool isSimulated() const { return source_ == 0; }
    const VoiceParams& params() const { return params_; }

    // The device goes away: keep the state, drop the OpenAL source.
    void DetachFromDevice();

private:
    bool AcquireSource();
    void ReleaseSource();
    void ApplyToSource();
    std::shared_ptr<AudioClip> clip_;
    VoiceParams params_;
    unsigned int source_ = 0;
    unsigned int filter_ = 0;
    bool playing_ = false;  // started and not stopped or finished
    bool paused_ = false;
    double simTime_ = 0;
};

}  // namespace engine
