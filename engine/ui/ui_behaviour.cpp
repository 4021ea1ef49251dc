/*
 * Keeps an enabled UI component entered in the parts of its object's rect transform, adding that
 * transform if missing and remembering it for the removal on disable.
 */
#include "engine/ui/ui_behaviour.h"

#include "engine/core/game_object.h"

YUVO_REGISTER(engine::ui::UIBehaviour) {}

namespace engine::ui {

RectTransform* UIBehaviour::rectTransform() const { return AsRect(transform()); }

RectTransform* UIBehaviour::EnsureRectTransform() {
    if (RectTransform* rt = rectTransform()) return rt;
    return gameObject()->AddComponent<RectTransform>();
}

void UIBehaviour::Awake() { EnsureRectTransform(); }

void UIBehaviour::OnEnable() {
    RectTransform* rt = EnsureRectTransform();
    rt->AddPart(this);
    registeredIn_ = rt;
}

void UIBehaviour::OnDisable() {
    // The transform may have been replaced since; leave the one registered with.
    if (registeredIn_ && registeredIn_ == rectTransform()) registeredIn_->RemovePart(this);
    registeredIn_ = nullptr;
}

// The base fills no slot; a component that wants one overrides this.
void UIBehaviour::RegisterPart(UIParts&, bool) {}

}  // namespace engine::ui
