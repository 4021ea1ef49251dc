/*
 * Holds the shared behaviour of usable objects and of their floating markers. A marker's work flag
 * is the link between the two: StopWorking clears it, and SetMarkerShown then refuses to show that
 * marker again, whichever focus change asks for it.
 */
#include "game/items/interact_object.h"

#include "engine/core/registry.h"
#include "engine/core/transform.h"
#include "foundation/localization/vrax_localizator.h"
#include "foundation/ui/common/vrax_common.h"
#include "foundation/ui/toasts/system_notifications.h"

namespace ProjectHalcyra {

void InteractMarker::Awake() {
    // Markers never show in the editor's scene.
    if (VRAX::VRAXCommon::IsTavrelScene()) gameObject()->SetActive(false);
}

void InteractMarker::StopWorking() {
    // Switching the object off alone would not last, since the next loss of focus would show it
    // again.
    work = false;
    gameObject()->SetActive(false);
}

void InteractMarker::EventAfterImport() {
    if (!fixPositionAfterImport) return;
    engine::Transform* t = transform();
    // Read before the local position is zeroed below, which would lose the offset.
    const engine::Vector3 p = t->localPosition();
    t->SetRotation(engine::Quaternion::identity());
    t->SetLocalPosition({});
    // With the parent at (10, 0, 5) and an old offset of (1, 2, 0) the marker lands at (11, 2, 5),
    // however the parent is turned.
    t->SetPosition(t->position() + p);
}

std::string InteractObject::GetActivateText() const { return VRAX::VRAXLocalizator::GetText(activateText); }

void InteractObject::ShowCantInteractWhenCombatText() {
    auto* toasts = VRAX::SystemNotifications::Instance();
    if (!toasts) return;
    toasts->ShowNotification(VRAX::VRAXLocalizator::GetText(kCantInteractWhenCombatTextId), engine::Color(1, 1, 1, 1),
                             engine::Color(0.7f, 0, 0, 0.6f), VRAX::SystemNotifications::ShowPosition::Top);
}

void InteractObject::SetMarkerShown(bool shown) {
    engine::GameObject* m = markerUI.get();
    if (!m) return;
    auto* marker = m->GetComponent<InteractMarker>();
    // A stopped marker stays hidden.
    if (shown && marker && !marker->work) return;
    m->SetActive(shown);
}

}  // namespace ProjectHalcyra

YUVO_REGISTER(ProjectHalcyra::InteractMarker) {
    using M = ProjectHalcyra::InteractMarker;
    type.Field("work", &M::work)
        .Field("fixPositionAfterImport", &M::fixPositionAfterImport)
        .Method("StopWorking", &M::StopWorking);
}

YUVO_REGISTER(ProjectHalcyra::InteractObject) {
    using I = ProjectHalcyra::InteractObject;
    // The methods are registered through the base but are virtual, so a call by name runs the
    // derived class's override.
    type.Field("canInteract", &I::canInteract_)
        .Field("activateText", &I::activateText)
        .Field("focusMarkerPosOffset", &I::focusMarkerPosOffset)
        .Field("focusMarkerPoint", &I::focusMarkerPoint)
        .Field("markerUI", &I::markerUI)
        .Field("_alreadyUsed", &I::_alreadyUsed)
        .Method("OnInteract", &I::OnInteract)
        .Method("OnEndInteract", &I::OnEndInteract)
        .Method("SetUsed", &I::SetUsed);
}
