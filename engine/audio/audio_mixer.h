#pragma once
// Mixers: a tree of groups, each with a volume in decibels and optional
// low-pass and high-pass filters, and named exposed parameters that set them.
// A source sends its sound to one group; the group's gain is its own times
// its parents'.
//
// The built-in mixer (resource path "MainMixer") has the groups "Master" and,
// below it, "Music", "Sounds", "Ambience" and "Voice", with the exposed
// parameters "MasterVolume", "MusicVolume", "SoundsVolume", "AmbienceVolume"
// and "VoiceVolume". Mixer files are assets/PATH.mixer.json (format in
// docs/ANIMATION_FORMAT.md, section "Mixers"); a group is named as
// "MIXER:GROUP", e.g. "MainMixer:Music".

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/resources.h"

namespace engine {

class AudioMixer;

struct AudioMixerError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class AudioMixerGroup : public Asset {
public:
    std::string groupName;
    float volumeDb = 0;
    float lowPassCutoff = 22000;  // Hz; 22000 or more: open
    float highPassCutoff = 10;    // Hz; 10 or less: open

    AudioMixerGroup* parent() const { return parent_; }
    AudioMixer* audioMixer() const { return mixer_; }
    const std::vector<AudioMixerGroup*>& children() const { return children_; }
    // "Master/Music"
    std::string Path() const;

    // Linear gain of this group and its parents (0 when any is at -80 dB).
    float EffectiveGain() const;
    // Shelf gains of this group's filters and its parents'.
    float EffectiveGainHF() const;
    float EffectiveGainLF() const;

private:
    friend class AudioMixer;
    AudioMixer* mixer_ = nullptr;
    AudioMixerGroup* parent_ = nullptr;
    std::vector<AudioMixerGroup*> children_;
};

class AudioMixer : public Asset, public std::enable_shared_from_this<AudioMixer> {
public:
    enum class Target { Volume, LowPass, HighPass };
    struct Exposed {
        AudioMixerGroup* group = nullptr;
        Target target = Target::Volume;
        float defaultValue = 0;
    };

    // The built-in mixer (one per process).
    static std::shared_ptr<AudioMixer> Default();
    static std::shared_ptr<AudioMixer> CreateDefault();
    // Raises AudioMixerError on a damaged description.
    static std::shared_ptr<AudioMixer> FromJson(const Json& j, const std::string& name);
    static std::shared_ptr<AudioMixer> FromFile(const std::string& file);
    // Loads "MIXER:GROUP"; none (logged) when either is missing.
    static std::shared_ptr<AudioMixerGroup> LoadGroup(const std::string& resourcePath);

    // Exposed parameters: decibels for volumes, Hz for filters. False for an
    // unknown name.
    bool SetFloat(const std::string& name, float value);
    bool GetFloat(const std::string& name, float& value) const;
    // Back to the parameter's value from the mixer's description.
    bool ClearFloat(const std::string& name);
    std::vector<std::string> ExposedParameters() const;

    AudioMixerGroup* masterGroup() const { return groups_.empty() ? nullptr : groups_.front().get(); }
    AudioMixerGroup* FindGroup(const std::string& nameOrPath) const;
    // Groups whose path contains subPath, as FindMatchingGroups does.
    std::vector<AudioMixerGroup*> FindMatchingGroups(const std::string& subPath) const;
    // A handle to a group that keeps the mixer alive.
    std::shared_ptr<AudioMixerGroup> GroupHandle(AudioMixerGroup* group);

private:
    AudioMixerGroup* AddGroup(const std::string& name, AudioMixerGroup* parent);
    void Expose(const std::string& name, AudioMixerGroup* group, Target target);
    std::vector<std::unique_ptr<AudioMixerGroup>> groups_;
    std::map<std::string, Exposed> exposed_;
};

}  // namespace engine
