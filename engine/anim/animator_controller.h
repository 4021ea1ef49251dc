#pragma once
// Animator controllers: parameters (trigger, bool, float, int), states that
// play clips, a default state, transitions on conditions with exit time and
// duration, and transitions from any state. An override controller wraps a
// controller and replaces clips by state name or by the replaced clip's name.
// Stored as JSON (docs/ANIMATION_FORMAT.md).

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animation_clip.h"

namespace engine {

enum class AnimatorControllerParameterType { Float = 1, Int = 3, Bool = 4, Trigger = 9 };

struct AnimatorControllerParameter {
    std::string name;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string parameter;
    float threshold = 0;
};

struct AnimatorStateTransition {
    std::string destinationState;
    int destination = -1;  // state index
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;      // normalized time of the source state
    float duration = 0;      // crossfade; 0 cuts
    bool hasFixedDuration = true;  // duration in seconds, else in source-state lengths
    float offset = 0;        // normalized start time in the destination
    bool canTransitionToSelf = true;  // any-state transitions only
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<AnimationClip> motion;  // none: an empty state one second long
    float speed = 1;
    std::string speedParameter;  // a float parameter multiplying speed
    std::vector<AnimatorStateTransition> transitions;
};

class AnimatorController;

class RuntimeAnimatorController : public Asset {
public:
    // The controller whose states and parameters are used.
    virtual const AnimatorController* controller() const = 0;
    // The clip that plays in a state (after overrides).
    virtual std::shared_ptr<AnimationClip> ClipFor(int state) const = 0;
    std::vector<std::shared_ptr<AnimationClip>> animationClips() const;
};

class AnimatorController : public RuntimeAnimatorController {
public:
    std::vector<AnimatorControllerParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorStateTransition> anyStateTransitions;
    int defaultState = 0;

    const AnimatorController* controller() const override { return this; }
    std::shared_ptr<AnimationClip> ClipFor(int state) const override;
    int FindState(const std::string& stateName) const;
    const AnimatorControllerParameter* FindParameter(const std::string& paramName) const;
    // Resolves destination names and checks conditions; raises AnimationFormatError.
    void Validate(const std::string& source);

    // Clips are resource paths (loaded through Resources) or inline clips.
    static std::shared_ptr<RuntimeAnimatorController> FromJson(const Json& j, const std::string& source);
    static std::shared_ptr<RuntimeAnimatorController> FromFile(const std::string& file);
    // assets/PATH.controller.json
    static std::string FileFor(const std::string& resourcePath);
};

class AnimatorOverrideController : public RuntimeAnimatorController {
public:
    AnimatorOverrideController() = default;
    explicit AnimatorOverrideController(std::shared_ptr<RuntimeAnimatorController> base)
        : runtimeAnimatorController(std::move(base)) {}

    std::shared_ptr<RuntimeAnimatorController> runtimeAnimatorController;
    // Key: a state name or the name of a clip of the wrapped controller.
    std::map<std::string, std::shared_ptr<AnimationClip>> overrides;
    void SetOverride(const std::string& key, std::shared_ptr<AnimationClip> clip) { overrides[key] = std::move(clip); }

    const AnimatorController* controller() const override {
        return runtimeAnimatorController ? runtimeAnimatorController->controller() : nullptr;
    }
    std::shared_ptr<AnimationClip> ClipFor(int state) const override;
};

}  // namespace engine
