#pragma once
// Animation clips as keyframe data: curves on the local position, rotation
// and scale of the animated object or a child by slash path, the active flag
// of objects, the enabled flag of behaviours, and registered component fields
// by name (colours, alpha, floats, ints, vectors), with linear or constant
// interpolation; and events that call a registered method by name on the
// animated object. Stored as JSON (docs/ANIMATION_FORMAT.md).

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/resources.h"
#include "engine/core/value.h"

namespace engine {

struct AnimationFormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

enum class WrapMode { Default = 0, Once = 1, Loop = 2, PingPong = 4, ClampForever = 8 };

enum class CurveProperty { LocalPosition, LocalEulerAngles, LocalRotation, LocalScale, Active, Enabled, Field };

struct AnimationKeyframe {
    float time = 0;
    float value[4] = {0, 0, 0, 0};
};

struct AnimationCurve {
    std::string path;       // "" is the animated object itself
    CurveProperty property = CurveProperty::LocalPosition;
    std::string component;  // type name, for Enabled and Field
    std::string field;      // registered field name, for Field
    int size = 1;           // values per key: 1..4
    bool constant = false;  // step instead of linear interpolation
    std::vector<AnimationKeyframe> keys;  // sorted by time

    // Value at time (clamped to the first and last key).
    void Evaluate(float time, float out[4]) const;
    bool discrete() const { return constant || property == CurveProperty::Active || property == CurveProperty::Enabled; }
};

struct AnimationEvent {
    float time = 0;
    std::string functionName;
    Value parameter;  // none, int, float or string
};

class AnimationClip : public Asset {
public:
    float frameRate = 60;
    WrapMode wrapMode = WrapMode::Once;
    std::vector<AnimationCurve> curves;
    std::vector<AnimationEvent> events;  // sorted by time

    // The explicit length, or the time of the last key or event.
    float length() const;
    void SetLength(float seconds) { length_ = seconds; }
    bool isLooping() const { return wrapMode == WrapMode::Loop || wrapMode == WrapMode::PingPong; }
    // Clip time for a time since the start under the clip's wrap mode.
    double WrapTime(double t) const { return WrapTime(t, wrapMode); }
    double WrapTime(double t, WrapMode mode) const;

    void AddEvent(AnimationEvent e);
    void AddCurve(AnimationCurve c);

    // Raises AnimationFormatError, naming source, on a damaged description.
    static std::shared_ptr<AnimationClip> FromJson(const Json& j, const std::string& source);
    static std::shared_ptr<AnimationClip> FromFile(const std::string& file);
    // The file of a resource path: assets/PATH.anim.json.
    static std::string FileFor(const std::string& resourcePath);

    // Events with a time in the window (from, to] of time since the start
    // (inclusive of from when includeFrom), in order; a looping clip repeats
    // its events on every loop. Each event is reported once per pass even
    // when the window steps over it.
    void CollectEvents(double from, double to, bool includeFrom, std::vector<const AnimationEvent*>& out) const {
        CollectEvents(from, to, includeFrom, out, isLooping());
    }
    void CollectEvents(double from, double to, bool includeFrom, std::vector<const AnimationEvent*>& out,
                       bool looping) const;

    // Poses root at clip time t at once (tools, tests, the editor).
    void SampleAnimation(class GameObject* root, float t) const;

private:
    float length_ = -1;
};

// ---- sampling and blending (shared by Animator and Animation) ----

class Component;
class GameObject;
struct FieldInfo;

// A clip's curves resolved against one animated object.
class ClipBinding {
public:
    struct Target {
        Ref<GameObject> object;
        Ref<Component> component;
        const FieldInfo* field = nullptr;
        bool valid = false;
    };
    void Bind(const AnimationClip* clip, GameObject* root);
    bool BoundTo(const AnimationClip* clip, const GameObject* root) const;
    const std::vector<Target>& targets() const { return targets_; }

private:
    const AnimationClip* clip_ = nullptr;
    const GameObject* root_ = nullptr;
    std::vector<Target> targets_;
};

// Values of several clips mixed by weight, then written to their targets.
class Pose {
public:
    void Clear() { values_.clear(); }
    // Adds the clip's values at clip time t with weight w.
    void Add(const AnimationClip& clip, ClipBinding& binding, GameObject* root, float t, float w);
    // Writes the mixed values.
    void Apply() const;

private:
    struct Entry {
        GameObject* object;
        Component* component;
        const FieldInfo* field;
        CurveProperty property;
        int size;
        bool discrete;
        float sum[4];
        float weight;
        float best[4];      // discrete: the value of the heaviest contribution
        float bestWeight;
        Quaternion firstRotation;  // keeps summed quaternions in one hemisphere
    };
    std::vector<Entry> values_;
};

// Calls the events on the object (GameObject::SendMessage); false when the
// object went away while they ran.
bool SendAnimationEvents(GameObject* go, const std::vector<const AnimationEvent*>& events);

}  // namespace engine
