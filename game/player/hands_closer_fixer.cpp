/*
 * Draws the hands back when a wall is close ahead and returns them to their zero position when
 * none is in reach. Each LateUpdate sets the position from the current hit alone, so no offset
 * builds up over frames.
 */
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
    // maxDetectDistance is both the radius and the length of the sweep, so raising it also widens
    // the check.
    if (engine::Physics::SphereCast(t->position(), maxDetectDistance, t->forward(), hitRay, maxDetectDistance,
                                    kWallLayerMask, engine::QueryTriggerInteraction::Ignore)) {
        // With a reach of 0.5 and a hit at 0.2 the hands sit at z = -0.3. At full reach the offset
        // is 0, so they start moving without a jump.
        if (auto* h = handsTransform.get()) h->transform()->SetLocalPosition({0, 0, -(maxDetectDistance - hitRay.distance)});
        engine::GameObject* wall = hitRay.collider ? hitRay.collider->gameObject() : nullptr;
        // Remembering the wall keeps the log to one line per new contact instead of one per frame.
        if (wall && wall != _against.get()) engine::Log::Info("[Player] hands against " + wall->name());
        _against = wall;
    } else {
        ResetModelPosition();
        _against = nullptr;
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
