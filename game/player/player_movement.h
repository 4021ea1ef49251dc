#pragma once
// Walking and looking: keyboard and mouse, or the touch joystick and the
// sliding look area. Steps go through the navigation agent so the player
// stays on walkable ground; the yaw turns the player object, the pitch
// (-30..45, positive looks down) the camera rig, and the hands follow the
// view with a little lag. Two lock flags freeze walking and looking.

#include "engine/core/behaviour.h"
#include "engine/core/single_instance.h"
#include "engine/core/game_object.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace engine {
class NavMeshAgent;
}

namespace ProjectHalcyra {
class Common;
}

namespace ProjectHalcyra::YuvoPlayer {

class Player;
class GameCamera;
class JoystickArea;
class SlidingArea;
class FootstepsPlayer;

class PlayerMovement : public engine::Behaviour, public engine::SingleInstance<PlayerMovement> {
    YUVO_COMPONENT(PlayerMovement, engine::Behaviour)
public:
    static constexpr const char* kHorizontalSensKey = "settings_horizontal_sens";
    static constexpr const char* kVerticalSensKey = "settings_vertical_sens";
    static constexpr float kMinPitch = -30;
    static constexpr float kMaxPitch = 45;
    // Mouse look turns per mouse movement, as much as the per-frame formula
    // gives at this frame rate.
    static constexpr float kMouseReferenceFrameRate = 60;


    bool initialized = false;
    bool _moveProcess = false;
    bool lockMovement = false;
    bool lockRotation = false;
    float moveSpeed = 4;
    float horizontalSens = 15;
    float verticalSens = 15;
    float handsRotationModificator = 8;

    engine::Ref<engine::NavMeshAgent> agent;
    engine::Ref<Player> player;
    engine::Ref<Common> common;
    // The HUD's touch controls (scene-set; the HUD may set them later).
    engine::Ref<JoystickArea> moveArea;
    engine::Ref<SlidingArea> rotationArea;
    engine::Ref<GameCamera> gameCamera;
    engine::Ref<engine::GameObject> mainCamera;
    engine::Ref<engine::GameObject> handsTransform;
    engine::Ref<FootstepsPlayer> footstepsPlayer;

    engine::Vector3 movement;
    engine::Vector2 moveValue;
    engine::Vector3 moveDirection;

    float bodyHorizontalAngle = 0;
    float cameraVerticalAngle = 0;
    engine::Quaternion bodyHorizontalTargetAngle;
    engine::Quaternion cameraVerticalTargetAngle;
    float targetRotateHandsX = 0;
    float targetRotateHandsY = 0;

    void Initialize();
    void LockMovementAndRotation();
    void UnlockMovementAndRotation();
    void StopMovement();
    // Look input from the sliding area: a drag delta in screen pixels.
    void MobileRotation(engine::Vector2 delta);
    // Look input from the mouse axes.
    void KeyboardRotation();
    void ResetHandsRotation();

    void Update() override;
    void OnDestroy() override;

private:
    void SetViewTargets();
    void ChooseControllerByInput();
    int dragSubscription_ = 0;
};

}  // namespace ProjectHalcyra::YuvoPlayer
