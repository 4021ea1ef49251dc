/*
 * Chooses the usable object and the item the player can act on, and keeps focus marker and
 * interact button in step with that choice. Both detectors recognise a target by the FocusTarget
 * on the collider's own object and share the sight ray and the refocusing step. Usable objects are
 * taken on any trigger step without a ray, while an item is focused on entry only if the ray
 * reaches it. UpdateDetector tries the remembered target again, which is how an item hidden on
 * entry can still get the focus.
 */
#include "game/player/detectors.h"

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "game/player/player_hud.h"

namespace ProjectHalcyra::YuvoPlayer {

namespace {
constexpr float kSightDistance = 10;
}  // namespace

// FocusTarget is a plain interface, so it is found by casting each component. Components waiting
// to be destroyed are skipped, and a null or dead object gives none, so callers may pass an empty
// reference's pointer.
FocusTarget* FocusTarget::On(engine::GameObject* go) {
    if (!go || !go->IsAlive()) return nullptr;
    for (auto& c : go->components()) {
        if (c->IsPendingDestroy()) continue;
        if (auto* f = dynamic_cast<FocusTarget*>(c.get())) return f;
    }
    return nullptr;
}

// `to` only sets the direction, and the ray always runs its full 10 m. A point 12 m away can
// therefore still count as seen if the target's collider begins within 10 m. Anything else on the
// masked layers that is hit first blocks the view.
bool FirstHitIs(engine::Vector3 from, engine::Vector3 to, engine::GameObject* target, int layerMask) {
    if (!target) return false;
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(from, (to - from).normalized(), hit, kSightDistance, layerMask)) return false;
    return hit.collider && (hit.collider->gameObject() == target || hit.gameObject() == target);
}

// The remembered target in sight again: it takes the focus and the button.
template <class Detector>
void FocusWhenInSight(engine::GameObject* target, const Detector& detector) {
    // Out of sight nothing happens at all: an existing focus and button are left as they are.
    if (!target || !detector.CheckAvailable(target)) return;
    if (FocusTarget* f = FocusTarget::On(target)) f->OnFocus();
    PlayerHud::ShowButtonInteract(target);
}

// ---- usable objects ----

void InteractObjectsDetector::SetActive(bool value) { gameObject()->SetActive(value); }

bool InteractObjectsDetector::CheckAvailable(engine::GameObject* targetObj) const {
    if (!targetObj) return false;
    // The aim is raised by 0.1 because an origin at floor level could make the ray strike the
    // ground first.
    return FirstHitIs(transform()->position(), targetObj->transform()->position() + engine::Vector3(0, 0.1f, 0),
                      targetObj, kSightLayerMask);
}

void InteractObjectsDetector::UpdateDetector() { FocusWhenInSight(targetObject.get(), *this); }

// A destroyed target gets no OnUnfocus, but the button and the reference are cleared all the same.
void InteractObjectsDetector::Release() {
    if (FocusTarget* f = FocusTarget::On(targetObject.get())) f->OnUnfocus();
    PlayerHud::HideButtonInteract();
    targetObject = nullptr;
}

// Works on every step of the stay, so an object that becomes usable while the player already
// stands by it is still picked up. OnFocus is repeated each time for the held object and has to
// tolerate that.
void InteractObjectsDetector::OnTriggerStay(engine::Collider* other) {
    engine::GameObject* go = other->gameObject();
    FocusTarget* f = FocusTarget::On(go);
    if (!f || f->focusKind() != FocusTarget::Kind::Interactable || !f->canInteract()) return;
    // The focused object keeps the button while it stays usable, so two
    // objects in the volume do not take it from each other every step.
    if (engine::GameObject* current = targetObject.get(); current && current != go) {
        // An object that has lost its target, is no longer usable or was switched off gives way to
        // the new one.
        FocusTarget* held = FocusTarget::On(current);
        if (held && held->canInteract() && current->activeInHierarchy()) return;
        Release();
    }
    targetObject = go;
    f->OnFocus();
    PlayerHud::ShowButtonInteract(go);
}

void InteractObjectsDetector::OnTriggerExit(engine::Collider* other) {
    engine::GameObject* go = other->gameObject();
    FocusTarget* f = FocusTarget::On(go);
    // canInteract is not asked here, so an object that became unusable while focused is still
    // released when it leaves.
    if (!f || f->focusKind() != FocusTarget::Kind::Interactable) return;
    // Another object leaving leaves the focused one's button alone.
    if (targetObject.get() != go) return;
    Release();
}

// ---- items ----

bool GameItemsDetector::CheckAvailable(engine::GameObject* targetObj) const {
    if (!targetObj) return false;
    if (debug) engine::Log::Info("Check Game Item Available: " + targetObj->name());
    return FirstHitIs(transform()->position(), targetObj->transform()->position(), targetObj, kSightLayerMask);
}

void GameItemsDetector::UpdateDetector() { FocusWhenInSight(targetItem.get(), *this); }

void GameItemsDetector::OnTriggerEnter(engine::Collider* other) {
    engine::GameObject* go = other->gameObject();
    FocusTarget* f = FocusTarget::On(go);
    if (!f || f->focusKind() != FocusTarget::Kind::GameItem) return;
    // Remembered before the sight check, so that UpdateDetector can focus the item once it comes
    // into view. A later item replaces an earlier one.
    targetItem = go;
    if (!CheckAvailable(go)) return;
    f->OnFocus();
    PlayerHud::ShowButtonInteract(go);
}

void GameItemsDetector::OnTriggerExit(engine::Collider* other) {
    engine::GameObject* go = other->gameObject();
    FocusTarget* f = FocusTarget::On(go);
    // Usable objects leaving are the other detector's business, and an item
    // that is not the remembered one leaves the button to it.
    if (!f || f->focusKind() != FocusTarget::Kind::GameItem) return;
    // Done for any leaving item, since one replaced by a newer item may still show its focus
    // marker.
    f->OnUnfocus();
    if (targetItem.get() != go) return;
    PlayerHud::HideButtonInteract();
    targetItem = nullptr;
}

}  // namespace ProjectHalcyra::YuvoPlayer

YUVO_REGISTER(ProjectHalcyra::YuvoPlayer::InteractObjectsDetector) {
    using D = ProjectHalcyra::YuvoPlayer::InteractObjectsDetector;
    type.Field("targetObject", &D::targetObject)
        .Method("SetActive", &D::SetActive)
        .Method("UpdateDetector", &D::UpdateDetector);
}

YUVO_REGISTER(ProjectHalcyra::YuvoPlayer::GameItemsDetector) {
    using D = ProjectHalcyra::YuvoPlayer::GameItemsDetector;
    type.Field("targetItem", &D::targetItem).Field("debug", &D::debug).Method("UpdateDetector", &D::UpdateDetector);
}
