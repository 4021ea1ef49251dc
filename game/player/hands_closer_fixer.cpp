#include "game/player/hands_closer_fixer.h"

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"

namespace ProjectHalcyra::YuvoPlayer {

void HandsCloserFixer::ResetModelPosition() {
    if (auto* h = handsTransform.get()) h->transform()->SetLocalPosition({0, 0, 0});
}

void HandsCloserFixer::LateUpdate() {
    engine::Transform* t = transform();
    if (engine::Physics::SphereCast(t->position(), maxDetectDistance, t->forward(), hitRay, maxDetectDistance,
                                    kWallLayerMask, engine::QueryTriggerInteraction::Ignore)) {
        engine::GameObject* hit = hitRay.collider ? hitRay.collider->gameObject() : nullptr;
        engine::Log::Info((hit ? hit->name() : std::string("?")) + " " + std::to_string(hitRay.distance));
        if (auto* h = handsTransform.get()) h->transform()->SetLocalPosition({0, 0, -(maxDetectDistance - hitRay.distance)});
    } else {
        ResetModelPosition();
    }
}

}  // namespace ProjectHalcyra::YuvoPlayer

YUVO_REGISTER(ProjectHalcyra::YuvoPlayer::HandsCloserFixer) {
    using H = ProjectHalcyra::YuvoPlayer::HandsCloserFixer;
    type.Field("maxDetectDistance", &H::maxDetectDistance)
        .Field("gameCamera", &H::gameCamera)
        .Field("handsTransform", &H::handsTransform)
        .Method("ResetModelPosition", &H::ResetModelPosition);
}
