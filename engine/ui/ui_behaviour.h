#pragma once
// Base of every UI component: makes sure its object has a rect transform,
// enters itself in that transform's parts while enabled, and hears when the
// rect's size changes.

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

class UIBehaviour : public Behaviour {
    YUVO_COMPONENT(UIBehaviour, Behaviour)
public:
    UIBehaviour() = default;

    // The object's rect transform (added in place of a plain transform when missing).
    RectTransform* rectTransform() const;
    bool IsActive() const { return isActiveAndEnabled(); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // The rect's size or pivot offset changed.
    virtual void OnRectTransformDimensionsChange() {}
    // Fills (add) or clears (!add) this component's slot in the parts of its object.
    virtual void RegisterPart(UIParts& parts, bool add);

protected:
    RectTransform* EnsureRectTransform();

private:
    RectTransform* registeredIn_ = nullptr;
};

// Fills or clears one typed slot: a slot keeps the first enabled component.
template <class T>
void SetPartSlot(T*& slot, T* self, bool add) {
    if (add) {
        if (!slot) slot = self;
    } else if (slot == self) {
        slot = nullptr;
    }
}

}  // namespace engine::ui
