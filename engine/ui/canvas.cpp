/*
 * Manages canvas state, computes the scale from screen size or DPI, and holds group settings for
 * alpha and input. Setters store a value and mark work in UISystem: SetDirty, SetAllVisualDirty or
 * a canvas's own visualDirty_ flag. Scaler changes go further and apply the root canvas at once.
 * Nested canvases find their root by walking up the parents and looking at the canvas slot that
 * RegisterPart fills.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"

YUVO_REGISTER(engine::ui::Canvas) {
    type.Field("renderMode", &Canvas::renderMode_)
        .Field("sortingOrder", &Canvas::sortingOrder_)
        .Field("overrideSorting", &Canvas::overrideSorting_)
        .Field("pixelPerfect", &Canvas::pixelPerfect_)
        .Field("scaleFactor", &Canvas::scaleFactor_)
        .Field("referencePixelsPerUnit", &Canvas::referencePixelsPerUnit_)
        .Method("SetSortingOrder", &Canvas::SetSortingOrder);
}

YUVO_REGISTER(engine::ui::CanvasScaler) {
    type.Field("uiScaleMode", &CanvasScaler::uiScaleMode_)
        .Field("scaleFactor", &CanvasScaler::scaleFactor_)
        .Field("referenceResolution", &CanvasScaler::referenceResolution_)
        .Field("screenMatchMode", &CanvasScaler::screenMatchMode_)
        .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight_)
        .Field("referencePixelsPerUnit", &CanvasScaler::referencePixelsPerUnit_)
        .Field("physicalUnit", &CanvasScaler::physicalUnit_)
        .Field("fallbackScreenDPI", &CanvasScaler::fallbackScreenDPI_)
        .Field("defaultSpriteDPI", &CanvasScaler::defaultSpriteDPI_)
        .Field("dynamicPixelsPerUnit", &CanvasScaler::dynamicPixelsPerUnit_)
        .Method("SetMatchWidthOrHeight", &CanvasScaler::SetMatchWidthOrHeight);
}

YUVO_REGISTER(engine::ui::CanvasGroup) {
    // Alpha is registered with its setter, so a write through the property is clamped and marks
    // the visuals dirty.
    type.Property("alpha", &CanvasGroup::alpha_, &CanvasGroup::SetAlpha)
        .Field("interactable", &CanvasGroup::interactable_)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts_)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups_)
        .Method("SetAlpha", &CanvasGroup::SetAlpha)
        .Method("SetInteractable", &CanvasGroup::SetInteractable)
        .Method("SetBlocksRaycasts", &CanvasGroup::SetBlocksRaycasts);
}

YUVO_REGISTER(engine::ui::GraphicRaycaster) {
    type.Field("ignoreReversedGraphics", &GraphicRaycaster::ignoreReversedGraphics);
}

namespace engine::ui {

// ---- canvas ----

void Canvas::SetRenderMode(RenderMode m) {
    if (m == renderMode_) return;
    renderMode_ = m;
    visualDirty_ = true;
    UISystem::Get().SetDirty();
}

void Canvas::SetSortingOrder(int order) {
    if (order == sortingOrder_) return;
    sortingOrder_ = order;
    UISystem::Get().SetDirty();
    // The mark goes on the outermost canvas, not on this one. For a root canvas the two are the
    // same.
    if (Canvas* r = rootCanvas()) r->visualDirty_ = true;
}

void Canvas::SetOverrideSorting(bool on) {
    if (on == overrideSorting_) return;
    overrideSorting_ = on;
    UISystem::Get().SetAllVisualDirty();
}

void Canvas::SetScaleFactor(float f) {
    // Written as a negated test so that NaN is refused along with zero and negative values.
    if (!(f > 0)) return;
    if (f == scaleFactor_) return;
    scaleFactor_ = f;
    visualDirty_ = true;
    UISystem::Get().SetDirty();
}

bool Canvas::isRootCanvas() const {
    // Any ancestor counts, not just the direct parent. Ancestors without a RectTransform or a
    // canvas are passed over.
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (const RectTransform* rt = AsRect(t); rt && rt->parts().canvas) return false;
    return true;
}

Canvas* Canvas::rootCanvas() const {
    // Starts with this canvas and overwrites the result at each canvas found higher up, so the
    // outermost one wins. The result is never null.
    Canvas* root = const_cast<Canvas*>(this);
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (const RectTransform* rt = AsRect(t); rt && rt->parts().canvas) root = rt->parts().canvas;
    return root;
}

int Canvas::renderOrder() const {
    // With a root order of 5 and a nested order of 9, the nested canvas reports 5, or 9 once
    // overrideSorting_ is on.
    if (isRootCanvas() || overrideSorting_) return sortingOrder_;
    return rootCanvas()->sortingOrder_;
}

void Canvas::QueueColourPatch(Graphic* g) {
    // The flag keeps a graphic from being queued twice. Colour and mesh have separate flags and
    // lists, so one graphic can wait in both.
    if (g->colourQueued) return;
    g->colourQueued = true;
    colourPatches_.emplace_back(g);
}

void Canvas::QueueMeshPatch(Graphic* g) {
    if (g->meshQueued) return;
    g->meshQueued = true;
    meshPatches_.emplace_back(g);
}

void Canvas::ForceUpdateCanvases() { UISystem::Get().Update(); }

void Canvas::OnEnable() {
    UIBehaviour::OnEnable();
    UISystem::Get().AddCanvas(this);
    UISystem::Get().SetAllVisualDirty();
    // A root canvas covers the screen from its first frame on.
    UISystem::Get().ApplyRootNow(this);
}

void Canvas::OnDisable() {
    UIBehaviour::OnDisable();
    UISystem::Get().RemoveCanvas(this);
    UISystem::Get().SetAllVisualDirty();
    drawList_.Clear();
    // Raised along with the clearing, so that anyone comparing versions sees the emptied list as a
    // change.
    ++drawList_.version;
    targets_.clear();
}

// Fills or clears the slot that isRootCanvas and rootCanvas read on ancestors.
void Canvas::RegisterPart(UIParts& parts, bool add) { SetPartSlot(parts.canvas, this, add); }

// ---- scaler ----

namespace {
// The canvas of a scaler takes a new scale at once.
void Reapply(CanvasScaler* s) {
    // The dirty mark is set even for an inactive scaler, but the immediate apply needs an enabled
    // scaler with a canvas on the same object.
    UISystem::Get().SetDirty();
    if (s->isActiveAndEnabled())
        if (Canvas* c = s->GetComponent<Canvas>()) UISystem::Get().ApplyRootNow(c);
}
}  // namespace

void CanvasScaler::OnEnable() {
    UIBehaviour::OnEnable();
    Reapply(this);
}

void CanvasScaler::OnDisable() {
    UIBehaviour::OnDisable();
    // Calls ApplyRootNow directly, since Reapply would first require the scaler to be active and
    // enabled.
    if (Canvas* c = GetComponent<Canvas>()) UISystem::Get().ApplyRootNow(c);
}

void CanvasScaler::SetUiScaleMode(ScaleMode m) {
    uiScaleMode_ = m;
    Reapply(this);
}

void CanvasScaler::SetScaleFactor(float f) {
    // The floor keeps the scale positive: both 0 and -3 become 0.01.
    scaleFactor_ = std::max(0.01f, f);
    Reapply(this);
}

void CanvasScaler::SetReferenceResolution(Vector2 r) {
    referenceResolution_ = r;
    Reapply(this);
}

void CanvasScaler::SetScreenMatchMode(ScreenMatchMode m) {
    screenMatchMode_ = m;
    Reapply(this);
}

void CanvasScaler::SetMatchWidthOrHeight(float m) {
    matchWidthOrHeight_ = Mathf::Clamp01(m);
    Reapply(this);
}

void CanvasScaler::SetReferencePixelsPerUnit(float v) {
    referencePixelsPerUnit_ = v;
    Reapply(this);
}

// Changes no state. Cases without a usable size or scale return 1, meaning no scaling.
float CanvasScaler::ComputeScaleFactor(Vector2 screen, float dpi) const {
    switch (uiScaleMode_) {
        case ScaleMode::ConstantPixelSize:
            // Checked again here because the field is also registered directly, without the
            // setter's floor.
            return scaleFactor_ > 0 ? scaleFactor_ : 1;
        case ScaleMode::ScaleWithScreenSize: {
            // The ratios below divide by the reference size and take logarithms, so all four
            // values must be positive.
            if (referenceResolution_.x <= 0 || referenceResolution_.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
            float sx = screen.x / referenceResolution_.x, sy = screen.y / referenceResolution_.y;
            switch (screenMatchMode_) {
                case ScreenMatchMode::MatchWidthOrHeight: {
                    // Blend in log space so that 0.5 treats doubling and halving alike.
                    float m = Mathf::Clamp01(matchWidthOrHeight_);
                    // A 1600x300 screen with an 800x600 reference gives ratios 2 and 0.5, whose
                    // logarithms are 1 and -1. At m = 0.5 they average to 0 and the scale is 1,
                    // where a plain average would give 1.25.
                    float logAverage = Mathf::LerpUnclamped(std::log2(sx), std::log2(sy), m);
                    return std::pow(2.0f, logAverage);
                }
                // For the same screen, Expand picks 0.5, so the canvas measures 3200x600 units and
                // the whole reference area fits. Shrink picks 2, giving 800x150, which never
                // exceeds the reference.
                case ScreenMatchMode::Expand: return std::min(sx, sy);
                case ScreenMatchMode::Shrink: return std::max(sx, sy);
            }
            return 1;
        }
        case ScaleMode::ConstantPhysicalSize: {
            // A reported DPI of zero or less counts as unknown.
            float screenDpi = dpi > 0 ? dpi : fallbackScreenDPI_;
            // Number of units per inch, so the result is pixels per unit: 96 DPI with points gives
            // 96 / 72, about 1.33.
            float target = 72;
            switch (physicalUnit_) {
                case Unit::Centimeters: target = 2.54f; break;
                case Unit::Millimeters: target = 25.4f; break;
                case Unit::Inches: target = 1; break;
                case Unit::Points: target = 72; break;
                case Unit::Picas: target = 6; break;
            }
            return screenDpi / target;
        }
    }
    return 1;
}

// ---- group ----

void CanvasGroup::SetAlpha(float a) {
    // Clamped before the comparison, so setting 1.5 on a group already at 1 counts as no change.
    a = Mathf::Clamp01(a);
    if (a == alpha_) return;
    alpha_ = a;
    UISystem::Get().SetAllVisualDirty();
}

void CanvasGroup::SetInteractable(bool on) {
    // Setting the same value again returns early, which avoids marking all visuals dirty for
    // nothing.
    if (on == interactable_) return;
    interactable_ = on;
    UISystem::Get().SetAllVisualDirty();
}

void CanvasGroup::SetBlocksRaycasts(bool on) {
    if (on == blocksRaycasts_) return;
    blocksRaycasts_ = on;
    UISystem::Get().SetAllVisualDirty();
}

void CanvasGroup::SetIgnoreParentGroups(bool on) {
    if (on == ignoreParentGroups_) return;
    ignoreParentGroups_ = on;
    UISystem::Get().SetAllVisualDirty();
}

void CanvasGroup::OnEnable() {
    UIBehaviour::OnEnable();
    UISystem::Get().SetAllVisualDirty();
}

void CanvasGroup::OnDisable() {
    UIBehaviour::OnDisable();
    // Leaving the hierarchy's active groups affects the graphics below, so everything is marked
    // again, just as on enabling.
    UISystem::Get().SetAllVisualDirty();
}

void CanvasGroup::RegisterPart(UIParts& parts, bool add) { SetPartSlot(parts.group, this, add); }

void GraphicRaycaster::OnEnable() {
    UIBehaviour::OnEnable();
    // Turning a raycaster on or off uses the same global mark as a group change.
    UISystem::Get().SetAllVisualDirty();
}

void GraphicRaycaster::OnDisable() {
    UIBehaviour::OnDisable();
    UISystem::Get().SetAllVisualDirty();
}

}  // namespace engine::ui
