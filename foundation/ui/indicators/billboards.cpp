/*
 * Turns an object toward the player's camera, or holds an object at fixed world angles. OnEnable
 * caches the object's own transform and settles which camera to use; afterwards slowUpdate decides
 * whether a coroutine or Update repeats the correction. Both turning methods do nothing while
 * either transform is missing, so OnEnable has to run before they have an effect.
 */
#include "foundation/ui/indicators/billboards.h"

#include "engine/core/game_object.h"
#include "engine/render/components.h"

YUVO_REGISTER(ProjectHalcyra::PlayerCameraFacingBillboard) {
    type.Field("limitOnY", &PlayerCameraFacingBillboard::limitOnY)
        .Field("oneShot", &PlayerCameraFacingBillboard::oneShot)
        .Field("slowUpdate", &PlayerCameraFacingBillboard::slowUpdate)
        .Field("camTr", &PlayerCameraFacingBillboard::camTr);
}

YUVO_REGISTER(ProjectHalcyra::PlayerUiElementFixedRotate) { type.Field("euler", &PlayerUiElementFixedRotate::euler); }

namespace ProjectHalcyra {

std::function<engine::Transform*()> PlayerCameraFacingBillboard::playerCameraSource = []() -> engine::Transform* {
    engine::Camera* cam = engine::Camera::main();
    return cam ? cam->transform() : nullptr;
};

void PlayerCameraFacingBillboard::OnEnable() {
    _tr = transform();
    // A camTr that is already set is kept and faced at once; a camera looked up here is first used
    // by a later correction.
    if (!camTr) {
        camTr = playerCameraSource ? playerCameraSource() : nullptr;
    } else {
        FaceCamera();
    }
    if (slowUpdate) StartCoroutine(SlowUpdate());
}

void PlayerCameraFacingBillboard::FaceCamera() {
    engine::Transform* cam = camTr.get();
    engine::Transform* self = _tr.get();
    if (!cam || !self) return;
    if (limitOnY) {
        v = cam->position();
        v.y = self->position().y;
        self->LookAt(v);
    } else {
        const engine::Quaternion r = cam->rotation();
        // Uses the camera's rotation, not its position: the object looks against the view
        // direction and shares the camera's up vector, so it also follows camera roll.
        self->LookAt(self->position() + r * engine::Vector3::back(), r * engine::Vector3::up());
    }
}

void PlayerCameraFacingBillboard::CorrectFacing() {
    engine::Transform* cam = camTr.get();
    engine::Transform* self = _tr.get();
    if (!cam || !self) return;
    v = cam->position();
    // With the object at height 1 and the camera at 3, the aim point drops to 1, so the object
    // turns without pitching.
    if (limitOnY) v.y = self->position().y;
    self->LookAt(v);
}

engine::Routine PlayerCameraFacingBillboard::SlowUpdate() {
    for (;;) {
        co_await engine::WaitForSeconds(kSlowUpdatePeriod);
        CorrectFacing();
    }
}

void PlayerCameraFacingBillboard::Update() {
    if (!oneShot && !slowUpdate) CorrectFacing();
}

void PlayerUiElementFixedRotate::LateUpdate() { transform()->SetRotation(engine::Quaternion::Euler(euler)); }

}  // namespace ProjectHalcyra
