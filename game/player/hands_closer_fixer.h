#pragma once
// Pulls the hands model back when it would reach into a wall: a sphere cast
// forward from this object against the solid surfaces (layer 14), late in
// every frame.

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/physics/physics.h"

namespace ProjectHalcyra::YuvoPlayer {

class HandsCloserFixer : public engine::Behaviour {
    YUVO_COMPONENT(HandsCloserFixer, engine::Behaviour)
public:
    static constexpr int kWallLayerMask = 1 << 14;

    float maxDetectDistance = 0.5f;
    engine::Ref<engine::GameObject> gameCamera;
    engine::Ref<engine::GameObject> handsTransform;
    engine::RaycastHit hitRay;

    // Hands back to their local origin.
    void ResetModelPosition();

    void LateUpdate() override;

private:
    // The wall the hands rest against, so its name is logged once per contact.
    engine::Ref<engine::GameObject> _against;
};

}  // namespace ProjectHalcyra::YuvoPlayer
