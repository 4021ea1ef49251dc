#pragma once
// The player's two trigger volumes that decide what it can interact with:
// `InteractObjectsDetector` for usable objects (doors, boxes, quest objects,
// documents) and `GameItemsDetector` for pickable items. The focused object
// shows its own focus marker and the HUD's interact button. A 10 m ray
// decides whether a target is in sight where the detectors check it.

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"

namespace ProjectHalcyra::YuvoPlayer {

// What the detectors talk to on a collider's object: the usable objects and
// the items implement it.
class FocusTarget {
public:
    enum class Kind { Interactable, GameItem };
    virtual ~FocusTarget() = default;
    virtual Kind focusKind() const = 0;
    virtual bool canInteract() const = 0;
    virtual void OnFocus() = 0;
    virtual void OnUnfocus() = 0;

    // The first live target on the object, or none.
    static FocusTarget* On(engine::GameObject* go);
};

// True when the first hit of a ray from `from` towards `to`, 10 m long
// against `layerMask`, is `target` itself.
bool FirstHitIs(engine::Vector3 from, engine::Vector3 to, engine::GameObject* target, int layerMask);

class InteractObjectsDetector : public engine::Behaviour {
    YUVO_COMPONENT(InteractObjectsDetector, engine::Behaviour)
public:
    static constexpr int kSightLayerMask = (1 << 8) | (1 << 14);

    engine::Ref<engine::GameObject> targetObject;

    // Switches the detector's object.
    void SetActive(bool value);
    bool CheckAvailable(engine::GameObject* targetObj) const;
    // Focuses the remembered object again when it is in sight.
    void UpdateDetector();

    void OnTriggerStay(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;

private:
    void Release();
};

class GameItemsDetector : public engine::Behaviour {
    YUVO_COMPONENT(GameItemsDetector, engine::Behaviour)
public:
    static constexpr int kSightLayerMask = (1 << 8) | (1 << 9) | (1 << 14);

    engine::Ref<engine::GameObject> targetItem;
    bool debug = false;

    bool CheckAvailable(engine::GameObject* targetObj) const;
    void UpdateDetector();

    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
};

}  // namespace ProjectHalcyra::YuvoPlayer
