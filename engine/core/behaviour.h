#pragma once
// Components that receive the engine's callbacks. Awake and OnEnable run when
// the object becomes live; Start once before the first Update, after the whole
// scene exists; Update, LateUpdate each frame; FixedUpdate each fixed step.
// Inactive objects and disabled behaviours get no callbacks.

#include <string>

#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace engine {

class Collider;

class Behaviour : public Component {
    YUVO_COMPONENT(Behaviour, Component)
public:
    Behaviour() = default;
    ~Behaviour() override;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Routines: run at once up to their first wait; stop when this behaviour
    // is disabled, its object deactivated, or either destroyed.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(const RoutineHandle& handle);
    void StopAllCoroutines();

    // Delayed calls of a registered method by name, in game time.
    void Invoke(const std::string& methodName, float seconds);
    void InvokeRepeating(const std::string& methodName, float seconds, float repeatRate);
    void CancelInvoke();
    void CancelInvoke(const std::string& methodName);
    bool IsInvoking(const std::string& methodName) const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider* /*other*/) {}
    virtual void OnTriggerStay(Collider* /*other*/) {}
    virtual void OnTriggerExit(Collider* /*other*/) {}
    // Pointer pressed and released over this object's collider (3D picking).
    virtual void OnMouseDown() {}
    virtual void OnMouseUp() {}
    virtual void OnMouseUpAsButton() {}
    virtual void OnApplicationQuit() {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}

private:
    friend class World;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;          // OnEnable ran, OnDisable not yet
    int updateSlot_ = -1;        // index in the world's update list
};

}  // namespace engine
