#pragma once
// Labels turned toward the player's camera, and UI elements kept upright.

#include <functional>

#include "engine/core/behaviour.h"
#include "engine/core/transform.h"

namespace ProjectHalcyra {

class PlayerCameraFacingBillboard : public engine::Behaviour {
    YUVO_COMPONENT(PlayerCameraFacingBillboard, engine::Behaviour)
public:
    static constexpr float kSlowUpdatePeriod = 0.1f;

    bool limitOnY = false;
    bool oneShot = false;
    bool slowUpdate = true;
    engine::Ref<engine::Transform> _tr;
    engine::Ref<engine::Transform> camTr;
    engine::Vector3 v;

    // The transform of the player's main camera: the level loader's player
    // once the game sets it, else the scene's main camera.
    static std::function<engine::Transform*()> playerCameraSource;

    void OnEnable() override;
    void Update() override;

    // Turns once to face the camera as when switched on.
    void FaceCamera();
    // The per-frame correction: look at the camera (at the object's own height with limitOnY).
    void CorrectFacing();

private:
    engine::Routine SlowUpdate();
};

// Keeps the object's world rotation at `euler` after each frame's updates.
class PlayerUiElementFixedRotate : public engine::Behaviour {
    YUVO_COMPONENT(PlayerUiElementFixedRotate, engine::Behaviour)
public:
    engine::Vector3 euler;
    void LateUpdate() override;
};

}  // namespace ProjectHalcyra
