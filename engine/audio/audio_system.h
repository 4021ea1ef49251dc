#pragma once
// The per-frame audio work, hooked into Application at FrameStage::Update
// (after behaviours' Update and routines): the listener's pose and filters,
// every source's parameters and delayed starts, finished one-shots, and on
// the loopback device the rendering of one frame's worth of samples.
// Starts by itself when the first source or listener is enabled: the
// default output then opens (the null output when the app is headless).
// Application::Shutdown closes the output.

#include <vector>

namespace engine {

class AudioSource;
class AudioListener;

class AudioSystem {
public:
    static void EnsureStarted();
    static void Update(double realSeconds);
    static void Shutdown();

    static void AddSource(AudioSource* s);
    static void RemoveSource(AudioSource* s);
    static void ListenerEnabled(AudioListener* l);
    static void ListenerDisabled(AudioListener* l);
    static AudioListener* activeListener();
    static const std::vector<AudioSource*>& sources() { return Sources(); }
    // Filter gains of the active listener's object, as of the last update.
    static float listenerGainHF() { return listenerGainHF_; }
    static float listenerGainLF() { return listenerGainLF_; }

private:
    static void RefreshListener();
    static std::vector<AudioSource*>& Sources();  // never destroyed
    static std::vector<AudioListener*>& Listeners();
    static inline bool hooked_ = false;
    static inline float listenerGainHF_ = 1;
    static inline float listenerGainLF_ = 1;
};

}  // namespace engine
