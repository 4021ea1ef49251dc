/*
 * Counts down, rotates and switches objects from Update and from bound calls. The three timers
 * work alike: a remaining time is set, a flag lets Update run, and Update subtracts the frame's
 * time while the remainder is above zero. The action comes in the Update after the one that used
 * the remainder up, so a zero or negative delay acts on the first Update. The other components,
 * apart from the rotation, keep no running state and act at once when called.
 */
#include "foundation/ui/timers/timers.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "foundation/ui/common/method_dispatch.h"

using VRAX::detail::AddOptionalFloatMethod;

YUVO_REGISTER(ProjectHalcyra::AutoDestroyTimer) {
    type.Field("deltaTime", &AutoDestroyTimer::deltaTime)
        .Field("delayTime", &AutoDestroyTimer::delayTime)
        .Field("_process", &AutoDestroyTimer::_process);
}

YUVO_REGISTER(ProjectHalcyra::AutoDisableTimer) {
    type.Field("timeType", &AutoDisableTimer::timeType)
        .Field("delayTime", &AutoDisableTimer::delayTime)
        .Field("startOnEnable", &AutoDisableTimer::startOnEnable)
        .Field("disableOnDisable", &AutoDisableTimer::disableOnDisable)
        .Method("StopDisableTimer", &AutoDisableTimer::StopDisableTimer)
        .Method("ResetTimer", &AutoDisableTimer::ResetTimer);
    // Both overloads are registered under one name, the one without a time and the one that takes
    // it.
    AddOptionalFloatMethod<AutoDisableTimer>("StartDisableTimer", &AutoDisableTimer::StartDisableTimer,
                                             &AutoDisableTimer::StartDisableTimer);
}

YUVO_REGISTER(ProjectHalcyra::Timer) {
    type.Field("activationType", &Timer::activationType)
        .Field("delayTime", &Timer::delayTime)
        .Field("targetEvent", &Timer::targetEvent)
        .Method("StopTimer", &Timer::StopTimer);
    AddOptionalFloatMethod<Timer>("StartTimer", &Timer::StartTimer, &Timer::StartTimer);
}

YUVO_REGISTER(ProjectHalcyra::AutoRotateObject) {
    type.Field("offset", &AutoRotateObject::offset).Field("relative", &AutoRotateObject::relative);
}

YUVO_REGISTER(ProjectHalcyra::BoolSplitter) {
    type.Field("TrueEvent", &BoolSplitter::TrueEvent)
        .Field("FalseEvent", &BoolSplitter::FalseEvent)
        .Method("SendEvent", &BoolSplitter::SendEvent);
}

YUVO_REGISTER(ProjectHalcyra::DisableEnable) {
    type.Field("targetObjs", &DisableEnable::targetObjs)
        .Method("DisableSelf", &DisableEnable::DisableSelf)
        .Method("EnableSelf", &DisableEnable::EnableSelf)
        .Method("DisableAll", &DisableEnable::DisableAll)
        .Method("EnableAll", &DisableEnable::EnableAll)
        .Method("DisableObject", &DisableEnable::DisableObject)
        .Method("EnableObject", &DisableEnable::EnableObject);
}

YUVO_REGISTER(ProjectHalcyra::TriggerEvent) {
    type.Field("events", &TriggerEvent::events).Method("CallEvent", &TriggerEvent::CallEvent);
}

namespace ProjectHalcyra {

namespace {
// Scaled time stands still while the time scale is zero, so a timer using it waits through such a
// pause; one on unscaled time runs on.
float FrameTime(bool unscaled) { return unscaled ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime(); }
}  // namespace

// ---- AutoDestroyTimer ----

void AutoDestroyTimer::Awake() { _timer = delayTime; }

void AutoDestroyTimer::Update() {
    // Clearing _process pauses the countdown, and _timer keeps what was left.
    if (!_process) return;
    // With a delay of 1 and frames of 0.4 seconds, the timer goes to 0.6, 0.2 and -0.2, and the
    // fourth Update destroys the object.
    if (_timer > 0) _timer -= FrameTime(deltaTime == DeltaTimeType::UnscaledTime);
    else engine::Destroy(gameObject());
}

// ---- AutoDisableTimer ----

void AutoDisableTimer::StartDisableTimer() { _process = true; }

void AutoDisableTimer::StartDisableTimer(float time) {
    // Replaces the remaining time for this run; delayTime is unchanged and comes back with the
    // next OnEnable or ResetTimer. The overload without a time leaves _timer alone and so resumes
    // a stopped countdown.
    _timer = time;
    _process = true;
}

void AutoDisableTimer::StopDisableTimer() { _process = false; }

// Refills the time without touching _process: a running countdown starts over, a stopped one stays
// stopped.
void AutoDisableTimer::ResetTimer() { _timer = delayTime; }

void AutoDisableTimer::OnEnable() {
    _timer = delayTime;
    if (startOnEnable) _process = true;
}

void AutoDisableTimer::OnDisable() {
    // When the object's own switch was turned off, activeSelf is already false and there is
    // nothing left to do. It is still true when a parent went off.
    if (disableOnDisable && gameObject()->activeSelf()) gameObject()->SetActive(false);
}

void AutoDisableTimer::Update() {
    if (!_process) return;
    if (_timer > 0) _timer -= FrameTime(timeType == DeltaTimeType::UnscaledTime);
    else gameObject()->SetActive(false);
}

// ---- Timer ----

void Timer::StartTimer() { StartTimer(delayTime); }

void Timer::StartTimer(float afterSec) {
    // A call during a countdown restarts it from afterSec; the times do not add up. StartTimer
    // without a time likewise begins with the full delayTime, so a stopped timer is not resumed.
    _time = afterSec;
    _work = true;
}

void Timer::StopTimer() { _work = false; }

void Timer::OnEnable() {
    if (activationType == ActivationType::OnEnable) StartTimer();
}

// Switching the object off cancels the countdown. With NeedActivation it then stays stopped until
// StartTimer is called again.
void Timer::OnDisable() { _work = false; }

void Timer::Update() {
    if (!_work) return;
    if (_time > 0) {
        _time -= engine::Time::unscaledDeltaTime();
        return;
    }
    // Stopped first, so that the list may start the timer again.
    _work = false;
    targetEvent.Invoke();
}

// ---- AutoRotateObject ----

void AutoRotateObject::Update() { transform()->Rotate(offset * engine::Time::deltaTime(), relative); }

// ---- BoolSplitter ----

void BoolSplitter::SendEvent(bool value) {
    if (value) TrueEvent.Invoke();
    else FalseEvent.Invoke();
}

// ---- DisableEnable ----

void DisableEnable::DisableSelf() { gameObject()->SetActive(false); }
void DisableEnable::EnableSelf() { gameObject()->SetActive(true); }

void DisableEnable::DisableAll() {
    // Entries that refer to no object are skipped, so one empty slot does not keep the rest from
    // being switched.
    for (auto& o : targetObjs)
        if (o) o->SetActive(false);
}

void DisableEnable::EnableAll() {
    for (auto& o : targetObjs)
        if (o) o->SetActive(true);
}

void DisableEnable::DisableObject(int index) { SetObject(index, false); }
void DisableEnable::EnableObject(int index) { SetObject(index, true); }

void DisableEnable::SetObject(int index, bool on) {
    // With three objects the valid indices are 0 to 2, and index 3 is reported as "no object at
    // index 3 of 3".
    if (index < 0 || index >= static_cast<int>(targetObjs.size())) {
        engine::Log::Warning("[DisableEnable] " + gameObject()->Path() + ": no object at index " + std::to_string(index) +
                             " of " + std::to_string(targetObjs.size()));
        return;
    }
    // An index within the list whose entry is empty is passed over without a warning.
    if (engine::GameObject* go = targetObjs[static_cast<std::size_t>(index)].get()) go->SetActive(on);
}

// ---- TriggerEvent ----

void TriggerEvent::CallEvent(int index) {
    // The sign is tested before the cast to std::size_t below, where -1 would turn into a huge
    // index.
    if (index < 0 || index >= static_cast<int>(events.size())) {
        engine::Log::Warning("[TriggerEvent] " + gameObject()->Path() + ": no event at index " + std::to_string(index) +
                             " of " + std::to_string(events.size()));
        return;
    }
    events[static_cast<std::size_t>(index)].Invoke();
}

}  // namespace ProjectHalcyra
