#pragma once
// Small components that time, rotate and switch objects without code of
// their own; their operations are bound in scenes (buttons, animations,
// other components' action lists).

#include <vector>

#include "engine/core/action_list.h"
#include "engine/core/behaviour.h"
#include "engine/core/transform.h"

namespace ProjectHalcyra {

// Destroys its object after delayTime seconds of game or real time.
class AutoDestroyTimer : public engine::Behaviour {
    YUVO_COMPONENT(AutoDestroyTimer, engine::Behaviour)
public:
    enum class DeltaTimeType { ScaledTime = 0, UnscaledTime = 1 };
    DeltaTimeType deltaTime = DeltaTimeType::ScaledTime;
    float delayTime = 1;
    bool _process = true;
    float _timer = 1;

    void Awake() override;
    void Update() override;
};

// Switches its own object off delayTime seconds after it was switched on.
class AutoDisableTimer : public engine::Behaviour {
    YUVO_COMPONENT(AutoDisableTimer, engine::Behaviour)
public:
    enum class DeltaTimeType { ScaledTime = 0, UnscaledTime = 1 };
    DeltaTimeType timeType = DeltaTimeType::ScaledTime;
    float delayTime = 1;
    bool startOnEnable = true;
    // Switched off with its parent, the object stays off when the parent comes back.
    bool disableOnDisable = false;
    bool _process = false;
    float _timer = 1;

    void StartDisableTimer();
    void StartDisableTimer(float time);
    void StopDisableTimer();
    void ResetTimer();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
};

// Runs targetEvent once after a real-time countdown.
class Timer : public engine::Behaviour {
    YUVO_COMPONENT(Timer, engine::Behaviour)
public:
    // 0: starts whenever the object is switched on; NeedActivation: waits for StartTimer.
    enum class ActivationType { OnEnable = 0, NeedActivation = 1 };
    ActivationType activationType = ActivationType::OnEnable;
    float delayTime = 1;
    engine::ActionList targetEvent;
    float _time = 1;
    bool _work = false;

    void StartTimer();
    void StartTimer(float afterSec);
    void StopTimer();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
};

// Turns its object by offset degrees per second of game time.
class AutoRotateObject : public engine::Behaviour {
    YUVO_COMPONENT(AutoRotateObject, engine::Behaviour)
public:
    engine::Vector3 offset;
    engine::Space relative = engine::Space::Self;
    void Update() override;
};

class BoolSplitter : public engine::Behaviour {
    YUVO_COMPONENT(BoolSplitter, engine::Behaviour)
public:
    engine::ActionList TrueEvent;
    engine::ActionList FalseEvent;
    void SendEvent(bool value);
};

// Switches its own object or listed objects on and off. An index outside the
// list is reported and changes nothing.
class DisableEnable : public engine::Behaviour {
    YUVO_COMPONENT(DisableEnable, engine::Behaviour)
public:
    std::vector<engine::Ref<engine::GameObject>> targetObjs;
    void DisableSelf();
    void EnableSelf();
    void DisableAll();
    void EnableAll();
    void DisableObject(int index);
    void EnableObject(int index);

private:
    void SetObject(int index, bool on);
};

// Runs one of its action lists by index; an index outside the list is
// reported and runs nothing.
class TriggerEvent : public engine::Behaviour {
    YUVO_COMPONENT(TriggerEvent, engine::Behaviour)
public:
    std::vector<engine::ActionList> events;
    void CallEvent(int index);
};

}  // namespace ProjectHalcyra
