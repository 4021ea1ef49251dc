/*
 * Keeps a behaviour's enabled flag and passes its routines and timed calls on to the one World.
 * SetEnabled decides from enabled_, awoken_ and live_ whether a change runs callbacks now or is
 * merely recorded. Timed calls share the World's invokes list, so cancelling and querying search
 * it for entries whose target is this behaviour.
 */
#include "engine/core/behaviour.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace engine {

YUVO_REGISTER(Behaviour) {}

// Leaves the update list and ends the routines while the object still exists, so the World does
// not go on to drive a destroyed behaviour.
Behaviour::~Behaviour() {
    World& w = World::Get();
    w.LeaveUpdateList(this);
    w.StopRoutinesOf(this);
}

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && gameObject() && gameObject()->activeInHierarchy() && live_;
}

void Behaviour::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    World& w = World::Get();
    // While buildDepth is raised, as during Instantiate, or on an inactive object, the flag
    // changes but no callback runs.
    if (w.buildDepth > 0 || !gameObject() || !gameObject()->activeInHierarchy() || IsPendingDestroy()) return;
    if (on && !live_) {
        if (!awoken_) {
            awoken_ = true;
            w.Guard(this, "Awake", [this] { Awake(); });
        }
        // Awake may itself have called SetEnabled(false), so both flags are tested again.
        if (enabled_ && !live_) w.EnableBehaviour(this);
    } else if (!on && live_) {
        w.DisableBehaviour(this);
    }
}

RoutineHandle Behaviour::StartCoroutine(Routine routine) {
    if (!isActiveAndEnabled()) {
        // Matches common engines: an inactive behaviour cannot start routines.
        World::Get().LogCallbackError(this, "StartCoroutine", "the behaviour is inactive or disabled");
        return {};
    }
    return World::Get().StartRoutine(this, routine.release());
}

void Behaviour::StopCoroutine(const RoutineHandle& handle) { World::Get().StopRoutine(handle.state()); }

void Behaviour::StopAllCoroutines() { World::Get().StopRoutinesOf(this); }

void Behaviour::Invoke(const std::string& methodName, float seconds) {
    // The due time is absolute game time: at 10 s, a delay of 2 gives 12. The -1 stands where
    // InvokeRepeating stores its rate.
    World::Get().invokes.push_back({Ref<Behaviour>(this), methodName, Time::timeAsDouble() + seconds, -1.0f});
}

void Behaviour::InvokeRepeating(const std::string& methodName, float seconds, float repeatRate) {
    World::Get().invokes.push_back({Ref<Behaviour>(this), methodName, Time::timeAsDouble() + seconds, repeatRate});
}

void Behaviour::CancelInvoke() {
    // Entries are marked dead, not erased, so the list keeps its size and order here.
    for (auto& e : World::Get().invokes)
        if (e.target.get() == this) e.dead = true;
}

void Behaviour::CancelInvoke(const std::string& methodName) {
    for (auto& e : World::Get().invokes)
        if (e.target.get() == this && e.method == methodName) e.dead = true;
}

bool Behaviour::IsInvoking(const std::string& methodName) const {
    for (auto& e : World::Get().invokes)
        if (!e.dead && e.target.get() == this && e.method == methodName) return true;
    return false;
}

}  // namespace engine
