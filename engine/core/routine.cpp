#include "engine/core/routine.h"

#include "engine/core/behaviour.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace engine {

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

bool Routine::await_suspend(Handle parent) {
    Handle child = release();
    if (!child) return false;
    Behaviour* owner = parent.promise().owner;
    RoutineHandle h = World::Get().StartRoutine(owner, child);
    if (!h.IsRunning()) return false;  // ended (or stopped) at once: go on
    WaitSpec w;
    w.kind = WaitSpec::Kind::Routine;
    w.child = h.state();
    detail::SetWait(parent, std::move(w));
    return true;
}

namespace detail {

void SetWait(Routine::Handle h, WaitSpec spec) {
    spec.setOnFrame = Time::frameCount();
    spec.extras = spec.condition || spec.child;
    h.promise().wait = std::move(spec);
}
}  // namespace detail

void WaitForSeconds::await_suspend(Routine::Handle h) const {
    WaitSpec w;
    w.kind = WaitSpec::Kind::GameTime;
    w.until = Time::timeAsDouble() + seconds;
    detail::SetWait(h, std::move(w));
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
    WaitSpec w;
    w.kind = WaitSpec::Kind::RealTime;
    w.until = Time::unscaledTimeAsDouble() + seconds;
    detail::SetWait(h, std::move(w));
}

void WaitUntil::await_suspend(Routine::Handle h) const {
    WaitSpec w;
    w.kind = WaitSpec::Kind::Condition;
    w.condition = condition;
    detail::SetWait(h, std::move(w));
}

void WaitWhile::await_suspend(Routine::Handle h) const {
    WaitSpec w;
    w.kind = WaitSpec::Kind::Condition;
    auto c = condition;
    w.condition = [c] { return !c(); };
    detail::SetWait(h, std::move(w));
}

void WaitForEndOfFrame::await_suspend(Routine::Handle h) const {
    World::Get().endOfFrameWaiters = true;
    WaitSpec w;
    w.kind = WaitSpec::Kind::EndOfFrame;
    detail::SetWait(h, std::move(w));
}

void WaitForFixedUpdate::await_suspend(Routine::Handle h) const {
    World::Get().fixedStepWaiters = true;
    WaitSpec w;
    w.kind = WaitSpec::Kind::FixedUpdate;
    detail::SetWait(h, std::move(w));
}

}  // namespace engine
