#pragma once
// The state-machine animator: plays the states of its controller on its
// object, crossfades on transitions, and sends the clips' events to the
// object's components. Evaluated once per frame in the Update stage of the
// frame (after behaviours' Update and routines, before LateUpdate), in game
// time or, with UnscaledTime, in real time (so it runs while the game is
// paused). Parameters keep their values while the animator is disabled.

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/core/behaviour.h"

namespace engine {

enum class AnimatorUpdateMode { Normal = 0, AnimatePhysics = 1, UnscaledTime = 2 };

struct AnimatorStateInfo {
    std::string name;
    float normalizedTime = 0;  // grows past 1 as the state repeats
    float length = 0;
    float speed = 1;
    bool loop = false;
    bool IsName(const std::string& n) const { return n == name; }
};

class Animator : public Behaviour {
    YUVO_COMPONENT(Animator, Behaviour)
public:
    Animator();
    ~Animator() override;

    // Setting another controller (here or by name) rebinds at the next
    // evaluation: the state goes to the new default state, parameters whose
    // name and type match keep their values, the rest take the new defaults.
    std::shared_ptr<RuntimeAnimatorController> runtimeAnimatorController;
    float speed = 1;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    bool keepAnimatorStateOnDisable = false;

    void SetController(std::shared_ptr<RuntimeAnimatorController> c);

    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    void SetBool(const std::string& name, bool v);
    void SetFloat(const std::string& name, float v);
    void SetInteger(const std::string& name, int v);
    bool GetBool(const std::string& name);
    float GetFloat(const std::string& name);
    int GetInteger(const std::string& name);
    bool HasParameter(const std::string& name);

    // Jumps to a state (normalizedTime in state lengths).
    void Play(const std::string& stateName);
    void Play(const std::string& stateName, float normalizedTime);
    void CrossFade(const std::string& stateName, float normalizedDuration);
    void CrossFadeInFixedTime(const std::string& stateName, float seconds);
    bool HasState(const std::string& stateName);

    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0);
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer = 0);
    bool IsInTransition(int layer = 0);
    // Back to the default state, parameters to their defaults.
    void Rebind();

    // Advances by seconds (before speed) and applies the pose; the frame's
    // evaluation calls it with the game or real frame time.
    void Update(float seconds);
    float FrameDelta() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    struct Param {
        std::string name;
        AnimatorControllerParameterType type;
        float f = 0;
        int i = 0;
        bool b = false;
    };
    struct Playback {
        int state = -1;
        std::shared_ptr<AnimationClip> clip;
        double time = 0;  // seconds since the state started
        bool fresh = true;  // events at the very start still to fire
        ClipBinding binding;
    };

    bool EnsureBound();
    void BindController(bool keepParams);
    Param* FindParam(const std::string& name, AnimatorControllerParameterType type, bool warn);
    double StateLength(const Playback& p) const;
    double StateSpeed(int state);
    void Enter(Playback& p, int state, double normalizedTime);
    bool ConditionsHold(const AnimatorStateTransition& t);
    void ConsumeTriggers(const AnimatorStateTransition& t);
    bool TryTransitions(double prevNormalized, double normalized);
    void StartTransition(const AnimatorStateTransition& t);
    void BeginCrossFade(int state, double duration, double normalizedOffset);
    bool Advance(Playback& p, double dt);
    AnimatorStateInfo Info(const Playback& p) const;

    std::shared_ptr<RuntimeAnimatorController> bound_;
    const AnimatorController* ctrl_ = nullptr;
    std::vector<Param> params_;
    Playback current_;
    Playback next_;
    bool transitioning_ = false;
    double transitionElapsed_ = 0;
    double transitionDuration_ = 0;
    Pose pose_;
};

}  // namespace engine
