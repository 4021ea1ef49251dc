/*
 * Plays a controller's states on one object over time. Update moves the current playback on, and
 * the next one during a crossfade, sends the clip events passed, looks for a transition only while
 * no crossfade runs, and then applies the pose. Play, the crossfade calls and transitions all lead
 * to Enter, which starts a playback. EnsureBound has to run before ctrl_ or a state index is used:
 * when runtimeAnimatorController has changed, it rebuilds the parameters and resets both
 * playbacks.
 */
#include "engine/anim/animator.h"

#include <cmath>

#include "engine/anim/anim_system.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

YUVO_REGISTER(Animator) {
    type.Field("runtimeAnimatorController", &Animator::runtimeAnimatorController)
        .Field("speed", &Animator::speed)
        .Field("updateMode", &Animator::updateMode)
        .Field("keepAnimatorStateOnDisable", &Animator::keepAnimatorStateOnDisable)
        .Method("Play", static_cast<void (Animator::*)(const std::string&)>(&Animator::Play))
        .Method("SetTrigger", &Animator::SetTrigger)
        .Method("ResetTrigger", &Animator::ResetTrigger)
        .Method("Rebind", &Animator::Rebind);
}

using PT = AnimatorControllerParameterType;

Animator::Animator() = default;

// OnEnable hands AnimSystem the bare this pointer, so it has to be withdrawn before the object
// goes, even if OnDisable did not run first.
Animator::~Animator() { AnimSystem::Remove(this); }

void Animator::OnEnable() { AnimSystem::Add(this); }

void Animator::OnDisable() {
    AnimSystem::Remove(this);
    // State -1 in the emptied playback makes the next Update enter the default state, so a
    // re-enabled animator starts over.
    if (!keepAnimatorStateOnDisable) {
        current_ = Playback{};
        next_ = Playback{};
        transitioning_ = false;
    }
}

float Animator::FrameDelta() const {
    return updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
}

void Animator::SetController(std::shared_ptr<RuntimeAnimatorController> c) {
    runtimeAnimatorController = std::move(c);
    EnsureBound();
}

// Compares by pointer, so a controller assigned straight to the field is noticed on the next call.
// False means there is no controller and ctrl_ must not be used.
bool Animator::EnsureBound() {
    if (runtimeAnimatorController != bound_) BindController(true);
    return ctrl_ != nullptr;
}

// ctrl_ is a bare pointer got from bound_, so the two change together. Both playbacks are emptied
// because their state indices belong to the old controller. Binding to null drops all parameters,
// so their values do not come back with a later controller.
void Animator::BindController(bool keepParams) {
    std::vector<Param> old;
    if (keepParams) old.swap(params_);
    params_.clear();
    bound_ = runtimeAnimatorController;
    ctrl_ = bound_ ? bound_->controller() : nullptr;
    current_ = Playback{};
    next_ = Playback{};
    transitioning_ = false;
    if (!ctrl_) return;
    for (const auto& p : ctrl_->parameters) {
        Param v{p.name, p.type, p.defaultFloat, p.defaultInt, p.defaultBool};
        for (const Param& o : old)
            if (o.name == p.name && o.type == p.type) {
                v.f = o.f;
                v.i = o.i;
                v.b = o.b;
            }
        params_.push_back(std::move(v));
    }
}

void Animator::Rebind() {
    BindController(false);
}

// The pointer leads into params_ and is good only until the next rebind. A name found with another
// type gives null just like an unknown one; warn chooses whether that is logged.
Animator::Param* Animator::FindParam(const std::string& n, PT type, bool warn) {
    EnsureBound();
    for (Param& p : params_)
        if (p.name == n) {
            if (p.type == type) return &p;
            if (warn) Log::Warning("[Animator] parameter '" + n + "' has another type (" + DebugPath() + ")");
            return nullptr;
        }
    if (warn) Log::Warning("[Animator] parameter '" + n + "' does not exist (" + DebugPath() + ")");
    return nullptr;
}

void Animator::SetTrigger(const std::string& n) {
    if (Param* p = FindParam(n, PT::Trigger, true)) p->b = true;
}
void Animator::ResetTrigger(const std::string& n) {
    if (Param* p = FindParam(n, PT::Trigger, true)) p->b = false;
}
void Animator::SetBool(const std::string& n, bool v) {
    if (Param* p = FindParam(n, PT::Bool, true)) p->b = v;
}
void Animator::SetFloat(const std::string& n, float v) {
    if (Param* p = FindParam(n, PT::Float, true)) p->f = v;
}
void Animator::SetInteger(const std::string& n, int v) {
    if (Param* p = FindParam(n, PT::Int, true)) p->i = v;
}
bool Animator::GetBool(const std::string& n) {
    // The first try is quiet so that a trigger can be read as a bool; only the second logs, so a
    // wrong name warns once.
    Param* p = FindParam(n, PT::Bool, false);
    if (!p) p = FindParam(n, PT::Trigger, true);
    return p && p->b;
}
float Animator::GetFloat(const std::string& n) {
    Param* p = FindParam(n, PT::Float, true);
    return p ? p->f : 0.0f;
}
int Animator::GetInteger(const std::string& n) {
    Param* p = FindParam(n, PT::Int, true);
    return p ? p->i : 0;
}
bool Animator::HasParameter(const std::string& n) {
    EnsureBound();
    for (const Param& p : params_)
        if (p.name == n) return true;
    return false;
}

bool Animator::HasState(const std::string& stateName) { return EnsureBound() && ctrl_->FindState(stateName) >= 0; }

// The result must stay above 0, since Update and Info divide by it; a clip of zero length
// therefore counts as one second too.
double Animator::StateLength(const Playback& p) const {
    if (p.clip && p.clip->length() > 0) return p.clip->length();
    return 1.0;  // an empty state lasts a second
}

double Animator::StateSpeed(int state) {
    if (!ctrl_ || state < 0) return 1;
    const AnimatorState& s = ctrl_->states[static_cast<size_t>(state)];
    double v = s.speed;
    if (!s.speedParameter.empty())
        if (Param* p = FindParam(s.speedParameter, PT::Float, false)) v *= p->f;
    return v;
}

// The clip is set before the time because StateLength reads it: starting at 0.5 in a 2-second clip
// gives 1 second. Negative starts are raised to 0. Replacing the whole playback also drops the old
// clip's binding.
void Animator::Enter(Playback& p, int state, double normalizedTime) {
    p = Playback{};
    p.state = state;
    p.clip = bound_->ClipFor(state);
    p.time = std::max(0.0, normalizedTime) * StateLength(p);
    p.fresh = true;
}

void Animator::Play(const std::string& stateName) { Play(stateName, 0); }

void Animator::Play(const std::string& stateName, float normalizedTime) {
    if (!EnsureBound()) {
        Log::Warning("[Animator] Play('" + stateName + "') without a controller (" + DebugPath() + ")");
        return;
    }
    int s = ctrl_->FindState(stateName);
    if (s < 0) {
        Log::Warning("[Animator] state '" + stateName + "' could not be found (" + DebugPath() + ")");
        return;
    }
    transitioning_ = false;
    next_ = Playback{};
    Enter(current_, s, normalizedTime);
}

// With no current state or no duration there is nothing to blend, so the new state starts at once.
// Otherwise current_ plays on as the outgoing side; a crossfade begun during another replaces
// next_ and restarts the elapsed time.
void Animator::BeginCrossFade(int state, double duration, double normalizedOffset) {
    if (current_.state < 0 || duration <= 0) {
        transitioning_ = false;
        Enter(current_, state, normalizedOffset);
        return;
    }
    Enter(next_, state, normalizedOffset);
    transitioning_ = true;
    transitionElapsed_ = 0;
    transitionDuration_ = duration;
}

void Animator::CrossFade(const std::string& stateName, float normalizedDuration) {
    if (!EnsureBound()) return;
    int s = ctrl_->FindState(stateName);
    if (s < 0) {
        Log::Warning("[Animator] state '" + stateName + "' could not be found (" + DebugPath() + ")");
        return;
    }
    // The duration counts in lengths of the state being left: 0.25 on a 2-second state is a
    // 0.5-second blend.
    double len = current_.state >= 0 ? StateLength(current_) : 1.0;
    BeginCrossFade(s, normalizedDuration * len, 0);
}

void Animator::CrossFadeInFixedTime(const std::string& stateName, float seconds) {
    if (!EnsureBound()) return;
    int s = ctrl_->FindState(stateName);
    if (s < 0) {
        Log::Warning("[Animator] state '" + stateName + "' could not be found (" + DebugPath() + ")");
        return;
    }
    BeginCrossFade(s, seconds, 0);
}

// An empty list passes, so an exit time alone can decide. Parameters are matched by name only,
// since If and IfNot serve both bools and triggers, and Greater and Less both ints and floats;
// matching mode to type is left to Validate.
bool Animator::ConditionsHold(const AnimatorStateTransition& t) {
    for (const auto& c : t.conditions) {
        const Param* p = nullptr;
        for (const Param& q : params_)
            if (q.name == c.parameter) p = &q;
        if (!p) return false;
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::If: ok = p->b; break;
            case AnimatorConditionMode::IfNot: ok = !p->b; break;
            case AnimatorConditionMode::Greater: ok = (p->type == PT::Int ? float(p->i) : p->f) > c.threshold; break;
            case AnimatorConditionMode::Less: ok = (p->type == PT::Int ? float(p->i) : p->f) < c.threshold; break;
            case AnimatorConditionMode::Equals: ok = p->i == static_cast<int>(std::lround(c.threshold)); break;
            case AnimatorConditionMode::NotEqual: ok = p->i != static_cast<int>(std::lround(c.threshold)); break;
        }
        if (!ok) return false;
    }
    return true;
}

void Animator::ConsumeTriggers(const AnimatorStateTransition& t) {
    for (const auto& c : t.conditions)
        for (Param& p : params_)
            if (p.name == c.parameter && p.type == PT::Trigger) p.b = false;
}

void Animator::StartTransition(const AnimatorStateTransition& t) {
    ConsumeTriggers(t);
    double duration = t.hasFixedDuration ? t.duration : t.duration * StateLength(current_);
    BeginCrossFade(t.destination, duration, t.offset);
}

namespace {
// True when the normalized time passed the exit time during the step: once
// for exit times of 1 or more, on every repetition for smaller ones.
bool CrossedExit(double prev, double now, float exit) {
    if (exit >= 1) return prev < exit && now >= exit;
    // Finds the latest repetition of the exit point that is not after now. For exit 0.75, a step
    // from 1.7 to 1.8 gives k = 1 and mark 1.75, which was crossed; at 0.5, k is -1 and the
    // negative mark is refused.
    double k = std::floor(now - exit);
    double mark = k + exit;
    return mark >= 0 && prev < mark && now >= mark;
}
}  // namespace

// Any-state transitions come before the state's own, and within a list the first that fits wins.
// current_.state must be valid here, which Update sees to by entering the default state.
bool Animator::TryTransitions(double prevNormalized, double normalized) {
    for (const auto& t : ctrl_->anyStateTransitions) {
        // Without this, a condition that stays true, such as a bool, would restart the state again
        // and again.
        if (!t.canTransitionToSelf && t.destination == current_.state) continue;
        if (t.hasExitTime && !CrossedExit(prevNormalized, normalized, t.exitTime)) continue;
        if (!ConditionsHold(t)) continue;
        StartTransition(t);
        return true;
    }
    for (const auto& t : ctrl_->states[static_cast<size_t>(current_.state)].transitions) {
        if (t.hasExitTime && !CrossedExit(prevNormalized, normalized, t.exitTime)) continue;
        if (!ConditionsHold(t)) continue;
        StartTransition(t);
        return true;
    }
    return false;
}

// Moves a playback on and sends the events passed; false when the object
// went away in an event.
bool Animator::Advance(Playback& p, double dt) {
    double from = p.time;
    p.time += dt * std::max(0.0, StateSpeed(p.state));
    if (!p.clip || p.clip->events.empty()) {
        p.fresh = false;
        return true;
    }
    std::vector<const AnimationEvent*> events;
    p.clip->CollectEvents(from, p.time, p.fresh, events);
    // Cleared before the events go out: a handler that calls Play enters a new playback with fresh
    // set, and clearing it afterwards would undo that.
    p.fresh = false;
    if (events.empty()) return true;
    std::shared_ptr<AnimationClip> keep = p.clip;  // an event may swap the controller
    // A handler may destroy this animator; self shows it, and the caller must then touch no
    // member.
    Ref<Animator> self(this);
    bool alive = SendAnimationEvents(gameObject(), events);
    return alive && self;
}

void Animator::Update(float seconds) {
    if (!EnsureBound() || !gameObject()) return;
    if (current_.state < 0) Enter(current_, ctrl_->defaultState, 0);
    double dt = std::max(0.0f, seconds) * speed;
    // Held so that a rebind made by a handler shows as bound_ != keep; the playbacks were reset
    // then, so the rest of the frame is skipped. Advance is tested first, because bound_ cannot be
    // read once the animator is gone.
    std::shared_ptr<RuntimeAnimatorController> keep = bound_;

    double prevN = current_.time / StateLength(current_);
    if (!Advance(current_, dt) || bound_ != keep) return;
    if (transitioning_) {
        if (!Advance(next_, dt) || bound_ != keep) return;
        // dt includes the animator's speed but not the states' own, so at speed 2 a 0.4-second
        // crossfade is over in 0.2 seconds.
        transitionElapsed_ += dt;
        if (transitionElapsed_ >= transitionDuration_) {
            current_ = std::move(next_);
            next_ = Playback{};
            transitioning_ = false;
        }
    } else {
        // A crossfade begun here has weight 0 this frame, so the pose is still the old state's; a
        // transition with no duration shows the new state at once.
        double n = current_.time / StateLength(current_);
        TryTransitions(prevN, n);
    }

    pose_.Clear();
    GameObject* go = gameObject();
    if (transitioning_) {
        float w = transitionDuration_ > 0 ? static_cast<float>(transitionElapsed_ / transitionDuration_) : 1.0f;
        if (current_.clip)
            pose_.Add(*current_.clip, current_.binding, go, static_cast<float>(current_.clip->WrapTime(current_.time)), 1 - w);
        if (next_.clip)
            pose_.Add(*next_.clip, next_.binding, go, static_cast<float>(next_.clip->WrapTime(next_.time)), w);
    } else if (current_.clip) {
        pose_.Add(*current_.clip, current_.binding, go, static_cast<float>(current_.clip->WrapTime(current_.time)), 1);
    }
    pose_.Apply();
}

AnimatorStateInfo Animator::Info(const Playback& p) const {
    AnimatorStateInfo i;
    if (!ctrl_ || p.state < 0) return i;
    i.name = ctrl_->states[static_cast<size_t>(p.state)].name;
    i.length = static_cast<float>(StateLength(p));
    i.normalizedTime = static_cast<float>(p.time / StateLength(p));
    i.speed = ctrl_->states[static_cast<size_t>(p.state)].speed;
    i.loop = p.clip && p.clip->isLooping();
    return i;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int) {
    // Entered here too, so that a query before the first Update already names the default state.
    if (EnsureBound() && current_.state < 0) Enter(current_, ctrl_->defaultState, 0);
    return Info(current_);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int) { return transitioning_ ? Info(next_) : AnimatorStateInfo{}; }

bool Animator::IsInTransition(int) { return transitioning_; }

}  // namespace engine
