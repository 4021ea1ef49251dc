/*
 * Holds the settings and the on/off state of the two clipping components. A changed setting, an
 * enabling or a disabling marks all visuals of the UI system dirty.
 */
#include "engine/ui/mask.h"

#include "engine/ui/ui_system.h"

YUVO_REGISTER(engine::ui::Mask) { type.Field("showMaskGraphic", &Mask::showMaskGraphic_); }
YUVO_REGISTER(engine::ui::RectMask2D) { type.Field("padding", &RectMask2D::padding_); }

namespace engine::ui {

// Setting the current value again returns early, which spares the whole UI a redraw.
void Mask::SetShowMaskGraphic(bool on) {
    if (on == showMaskGraphic_) return;
    showMaskGraphic_ = on;
    UISystem::Get().SetAllVisualDirty();
}

void Mask::OnEnable() {
    UIBehaviour::OnEnable();
    UISystem::Get().SetAllVisualDirty();
}

void Mask::OnDisable() {
    UIBehaviour::OnDisable();
    UISystem::Get().SetAllVisualDirty();
}

// Fills or clears the mask slot that the object's rect transform keeps in its UIParts.
void Mask::RegisterPart(UIParts& parts, bool add) { SetPartSlot(parts.mask, this, add); }

void RectMask2D::SetPadding(Vector4 p) {
    if (p == padding_) return;
    padding_ = p;
    UISystem::Get().SetAllVisualDirty();
}

void RectMask2D::OnEnable() {
    UIBehaviour::OnEnable();
    UISystem::Get().SetAllVisualDirty();
}

void RectMask2D::OnDisable() {
    UIBehaviour::OnDisable();
    UISystem::Get().SetAllVisualDirty();
}

void RectMask2D::RegisterPart(UIParts& parts, bool add) { SetPartSlot(parts.rectMask, this, add); }

}  // namespace engine::ui
