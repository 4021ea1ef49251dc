#pragma once
// The legacy clip player: plays clips by name, with a default clip that
// plays when the component is enabled, crossfades and a queue. Clips play
// under their own wrap mode (or the component's when set): Once stops at
// the end, ClampForever holds the last frame, Loop and PingPong repeat.

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/core/behaviour.h"

namespace engine {

enum class QueueMode { CompleteOthers = 0, PlayNow = 5 };

class AnimationState {
public:
    std::string name;
    std::shared_ptr<AnimationClip> clip;
    float time = 0;
    float speed = 1;
    float weight = 0;
    bool enabled = false;
    WrapMode wrapMode = WrapMode::Default;  // Default: the clip's
    float length() const { return clip ? clip->length() : 0.0f; }
    float normalizedTime() const { return length() > 0 ? time / length() : 0.0f; }

private:
    friend class Animation;
    float fadeTarget = 1;
    float fadeSpeed = 0;  // weight per second; 0: no fade
    bool fresh = true;
    ClipBinding binding;
};

class Animation : public Behaviour {
    YUVO_COMPONENT(Animation, Behaviour)
public:
    Animation();
    ~Animation() override;

    std::shared_ptr<AnimationClip> clip;  // the default clip
    std::vector<std::shared_ptr<AnimationClip>> clips;
    bool playAutomatically = true;
    WrapMode wrapMode = WrapMode::Default;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;

    bool Play();  // the default clip
    bool Play(const std::string& name);
    void Stop();
    void Stop(const std::string& name);
    void Rewind();
    bool isPlaying() const;
    bool IsPlaying(const std::string& name) const;
    void CrossFade(const std::string& name, float fadeLength = 0.3f);
    void PlayQueued(const std::string& name, QueueMode mode = QueueMode::CompleteOthers);
    void AddClip(std::shared_ptr<AnimationClip> c, const std::string& name);
    void RemoveClip(const std::string& name);
    int GetClipCount() const;
    AnimationState* GetState(const std::string& name);
    AnimationState* operator[](const std::string& name) { return GetState(name); }

    // Called by name (scene action lists, events): Play(name) and CrossFade(name).
    void PlayNamed(const std::string& name) { Play(name); }
    void CrossFadeNamed(const std::string& name) { CrossFade(name); }
    void StopAll() { Stop(); }

    void Tick(float seconds);
    float FrameDelta() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void EnsureStates();
    WrapMode ModeOf(const AnimationState& s) const;
    std::vector<std::unique_ptr<AnimationState>> states_;
    std::vector<std::string> queue_;
    Pose pose_;
};

}  // namespace engine
