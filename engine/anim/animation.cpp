/*
 * Turns play, fade and stop requests into per-clip state records, which Tick then advances and
 * samples into one pose for the object. Play and CrossFade only set time, weight and fade values,
 * so the object's pose does not change until the next Tick. States are built on demand from the
 * default clip and the clip list and are found by name. Tick sends clip events last, because a
 * handler may call back into this player or destroy it. Enabling the component registers it for
 * updates; disabling withdraws it and resets playback and the queue.
 */
#include "engine/anim/animation.h"

#include <algorithm>

#include "engine/anim/anim_system.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

YUVO_REGISTER(Animation) {
    type.Field("clip", &Animation::clip)
        .Field("clips", &Animation::clips)
        .Field("playAutomatically", &Animation::playAutomatically)
        .Field("wrapMode", &Animation::wrapMode)
        .Field("updateMode", &Animation::updateMode)
        .Method("Play", &Animation::PlayNamed)
        .Method("CrossFade", &Animation::CrossFadeNamed)
        .Method("Stop", &Animation::StopAll);
}

Animation::Animation() = default;

// AnimSystem is handed a raw pointer to this object, so it has to be withdrawn before the memory
// goes.
Animation::~Animation() { AnimSystem::Remove(this); }

float Animation::FrameDelta() const {
    return updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
}

void Animation::EnsureStates() {
    auto add = [&](const std::shared_ptr<AnimationClip>& c) {
        if (!c) return;
        // First come wins: a clip already held, or one whose name is taken, gets no second state,
        // so repeated calls add nothing new.
        for (auto& s : states_)
            if (s->clip == c || s->name == c->name) return;
        auto s = std::make_unique<AnimationState>();
        s->name = c->name;
        s->clip = c;
        states_.push_back(std::move(s));
    };
    add(clip);
    for (auto& c : clips) add(c);
}

AnimationState* Animation::GetState(const std::string& n) {
    for (auto& s : states_)
        if (s->name == n) return s.get();
    // A clip assigned since the last build has no state yet, so a miss builds the states and
    // searches again if any were added.
    if (clip || !clips.empty()) {
        size_t before = states_.size();
        EnsureStates();
        if (states_.size() != before)
            for (auto& s : states_)
                if (s->name == n) return s.get();
    }
    return nullptr;
}

void Animation::AddClip(std::shared_ptr<AnimationClip> c, const std::string& n) {
    if (!c) return;
    if (AnimationState* s = GetState(n)) {
        s->clip = std::move(c);
        return;
    }
    auto s = std::make_unique<AnimationState>();
    s->name = n;
    s->clip = std::move(c);
    states_.push_back(std::move(s));
}

void Animation::RemoveClip(const std::string& n) {
    std::erase_if(states_, [&](const std::unique_ptr<AnimationState>& s) { return s->name == n; });
}

int Animation::GetClipCount() const {
    const_cast<Animation*>(this)->EnsureStates();
    return static_cast<int>(states_.size());
}

// The most specific setting wins: the state's mode, then the component's, then the clip's.
WrapMode Animation::ModeOf(const AnimationState& s) const {
    if (s.wrapMode != WrapMode::Default) return s.wrapMode;
    if (wrapMode != WrapMode::Default) return wrapMode;
    return s.clip ? s.clip->wrapMode : WrapMode::Once;
}

bool Animation::Play() {
    if (!clip) return false;
    EnsureStates();
    return Play(clip->name);
}

bool Animation::Play(const std::string& n) {
    AnimationState* s = GetState(n);
    if (!s) {
        Log::Warning("[Animation] the animation state '" + n + "' could not be played because it could not be found (" +
                     DebugPath() + ")");
        return false;
    }
    for (auto& o : states_)
        if (o.get() != s) {
            o->enabled = false;
            o->weight = 0;
            o->time = 0;
        }
    // A state that is already playing keeps its time, so calling Play every frame does not restart
    // it.
    if (!s->enabled) {
        s->time = 0;
        s->fresh = true;
    }
    s->enabled = true;
    s->weight = 1;
    s->fadeSpeed = 0;
    s->fadeTarget = 1;
    return true;
}

void Animation::Stop() {
    for (auto& s : states_) {
        s->enabled = false;
        s->time = 0;
        s->weight = 0;
    }
    queue_.clear();
}

void Animation::Stop(const std::string& n) {
    if (AnimationState* s = GetState(n)) {
        s->enabled = false;
        s->time = 0;
        s->weight = 0;
    }
}

void Animation::Rewind() {
    for (auto& s : states_) {
        s->time = 0;
        s->fresh = true;
    }
}

bool Animation::isPlaying() const {
    for (auto& s : states_)
        if (s->enabled) return true;
    return false;
}

bool Animation::IsPlaying(const std::string& n) const {
    for (auto& s : states_)
        if (s->name == n) return s->enabled;
    return false;
}

void Animation::CrossFade(const std::string& n, float fadeLength) {
    AnimationState* s = GetState(n);
    if (!s) {
        Play(n);  // reports the missing state
        return;
    }
    if (fadeLength <= 0 || !isPlaying()) {
        Play(n);
        return;
    }
    for (auto& o : states_) {
        if (o.get() == s || !o->enabled) continue;
        o->fadeTarget = 0;
        // Scaling by the current weight makes fade-outs end together: weight 0.5 over 0.25 s falls
        // by 2 per second. The floor keeps the speed above zero, which would mean no fade.
        o->fadeSpeed = std::max(o->weight, 1e-3f) / fadeLength;
    }
    // A state that is still fading out turns round from its present time and weight instead of
    // starting over.
    if (!s->enabled) {
        s->enabled = true;
        s->time = 0;
        s->fresh = true;
        s->weight = 0;
    }
    s->fadeTarget = 1;
    s->fadeSpeed = 1 / fadeLength;
}

void Animation::PlayQueued(const std::string& n, QueueMode mode) {
    if (mode == QueueMode::PlayNow || !isPlaying()) {
        Play(n);
        return;
    }
    queue_.push_back(n);
}

void Animation::Awake() { EnsureStates(); }

void Animation::OnEnable() {
    AnimSystem::Add(this);
    if (playAutomatically && clip) Play();
}

void Animation::OnDisable() {
    AnimSystem::Remove(this);
    Stop();
}

void Animation::Tick(float seconds) {
    GameObject* go = gameObject();
    if (!go || !isPlaying()) {
        if (!queue_.empty() && !isPlaying()) {
            // Play takes its name by reference, so the name is copied before its queue slot is
            // erased.
            std::string n = queue_.front();
            queue_.erase(queue_.begin());
            Play(n);
        }
        return;
    }
    Ref<Animation> self(this);
    pose_.Clear();
    std::vector<std::pair<std::shared_ptr<AnimationClip>, std::vector<const AnimationEvent*>>> fired;
    for (auto& sp : states_) {
        AnimationState& s = *sp;
        if (!s.enabled || !s.clip) continue;
        WrapMode mode = ModeOf(s);
        bool looping = mode == WrapMode::Loop || mode == WrapMode::PingPong;
        double from = s.time;
        s.time += seconds * std::max(0.0f, s.speed);
        std::vector<const AnimationEvent*> ev;
        // Events are collected on the unwrapped time, under the mode in force here rather than the
        // clip's own. The fresh flag lets an event at the very start fire, which the half-open
        // window would otherwise skip.
        s.clip->CollectEvents(from, s.time, s.fresh, ev, looping);
        s.fresh = false;
        if (!ev.empty()) fired.emplace_back(s.clip, std::move(ev));
        if (s.fadeSpeed > 0) {
            float step = s.fadeSpeed * seconds;
            s.weight = s.fadeTarget > s.weight ? std::min(s.fadeTarget, s.weight + step)
                                               : std::max(s.fadeTarget, s.weight - step);
            if (s.weight == s.fadeTarget) s.fadeSpeed = 0;
        }
        float len = s.length();
        // Pose skips blended entries of zero total weight, so the floor lets a state that plays
        // alone at weight 0 still pose the object.
        pose_.Add(*s.clip, s.binding, go, static_cast<float>(s.clip->WrapTime(s.time, mode)), std::max(s.weight, 1e-4f));
        if (s.fadeTarget == 0 && s.weight <= 0) {
            s.enabled = false;
            s.time = 0;
        } else if (mode == WrapMode::Once && s.time >= len) {
            s.enabled = false;  // the end pose stays
            s.time = 0;
        }
    }
    pose_.Apply();
    // The pair's clip pointer keeps the events alive, since a handler may replace or remove the
    // state they came from. Once the object or this player is gone, no member may be touched.
    for (auto& [keep, ev] : fired)
        if (!SendAnimationEvents(go, ev) || !self) return;
    // Loop, PingPong and ClampForever do not end by themselves, so queued names wait until such
    // states are disabled in another way.
    if (!isPlaying() && !queue_.empty()) {
        std::string n = queue_.front();
        queue_.erase(queue_.begin());
        Play(n);
    }
}

}  // namespace engine
