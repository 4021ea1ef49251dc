/*
 * Turns input into walking steps, view rotation and trailing hands. Initialize gathers the partner
 * components, and Update stays idle until it has run. Mouse look is polled in Update, while touch
 * look arrives as drag events from the sliding area; both change only the two angles, and
 * SetViewTargets turns these into the rotations that Update eases towards. Code that poses the
 * player directly must therefore write the angles and the targets as well.
 */
#include "game/player/player_movement.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/io/prefs.h"
#include "engine/nav/nav_mesh_agent.h"
#include "game/core/common.h"
#include "game/player/footsteps.h"
#include "game/player/game_camera.h"
#include "game/player/player.h"
#include "game/player/touch_controls.h"

namespace ProjectHalcyra::YuvoPlayer {

namespace {
// Drops the vertical part so that looking up or down does not steer the step off the ground plane.
// The result is shorter than 1 when the view is tilted, about 0.71 at 45 degrees; Update evens
// that out by normalising.
engine::Vector3 Flat(engine::Vector3 v) { return {v.x, 0, v.z}; }
}  // namespace

// May be called more than once. The order matters: the camera rig is needed to find the view
// camera, and the player to find the hands through its animator.
void PlayerMovement::Initialize() {
    player = GetComponent<Player>();
    common = Common::Instance();
    gameCamera = GameCamera::Instance();
    if (GameCamera* rig = gameCamera.get())
        if (engine::Transform* first = rig->transform()->GetChild(0)) mainCamera = first->gameObject();
    if (Player* p = player.get())
        if (engine::Animator* a = p->animator.get())
            if (engine::Transform* parent = a->transform()->parent()) handsTransform = parent->gameObject();
    if (engine::Transform* f = transform()->Find("[OTHER]/Footsteps_Audio"))
        footstepsPlayer = f->gameObject()->GetComponent<FootstepsPlayer>();
    // The saved settings replace the values the fields start with; 8 applies when nothing has been
    // saved.
    horizontalSens = engine::PlayerPrefs::GetFloat(kHorizontalSensKey, 8);
    verticalSens = engine::PlayerPrefs::GetFloat(kVerticalSensKey, 8);
    if (SlidingArea* area = rotationArea.get()) {
        // Without this a second call would leave two handlers, and each drag would turn the view
        // twice.
        if (dragSubscription_) area->onAreaDrag.Unsubscribe(dragSubscription_);
        // The handler holds a reference and checks it on each drag, rather than relying on a bare
        // pointer to this component.
        engine::Ref<PlayerMovement> self(this);
        dragSubscription_ = area->onAreaDrag.Subscribe([self](engine::Vector2 d) {
            if (PlayerMovement* m = self.get()) m->MobileRotation(d);
        });
    }
    initialized = true;
    if (GameCamera* rig = gameCamera.get()) rig->transform()->SetLocalEulerAngles({0, 0, 0});
}

void PlayerMovement::OnDestroy() {
    // The sliding area may be gone before this component, hence the check. A subscription of 0
    // means there is none.
    if (SlidingArea* area = rotationArea.get(); area && dragSubscription_) area->onAreaDrag.Unsubscribe(dragSubscription_);
    dragSubscription_ = 0;
}

// The flags are plain switches and not counters, so a single unlock undoes any number of locks.
void PlayerMovement::LockMovementAndRotation() {
    lockMovement = true;
    lockRotation = true;
}

void PlayerMovement::UnlockMovementAndRotation() {
    lockMovement = false;
    lockRotation = false;
}

// Ends the current motion without locking anything: input read in the next Update moves the player
// again. Clearing the joystick drops what it still holds. An inactive player is left as it is.
void PlayerMovement::StopMovement() {
    if (!gameObject()->activeInHierarchy()) return;
    _moveProcess = false;
    moveValue = {0, 0};
    if (engine::NavMeshAgent* a = agent.get()) a->ResetPath();
    if (JoystickArea* j = moveArea.get()) j->ClearInput();
}

// Has to follow every change of the two angles made by look input. Yaw turns about the up axis and
// pitch about the right axis, while the hands take the plain angles because they are eased per
// axis.
void PlayerMovement::SetViewTargets() {
    bodyHorizontalTargetAngle = engine::Quaternion::AngleAxis(bodyHorizontalAngle, engine::Vector3::up());
    cameraVerticalTargetAngle = engine::Quaternion::AngleAxis(cameraVerticalAngle, engine::Vector3::right());
    targetRotateHandsX = cameraVerticalAngle;
    targetRotateHandsY = bodyHorizontalAngle;
}

void PlayerMovement::KeyboardRotation() {
    // The axes are this frame's mouse movement: no frame time, so the turn
    // is the same at every frame rate.
    float k = 5 / kMouseReferenceFrameRate;
    // With a sensitivity of 8, an axis value of 1 turns the body by 8 * 5 / 60, about 0.67
    // degrees.
    bodyHorizontalAngle += engine::Input::GetAxis("Mouse X") * horizontalSens * k;
    // Subtracted because positive pitch looks down, while moving the mouse up should look up.
    cameraVerticalAngle -= engine::Input::GetAxis("Mouse Y") * verticalSens * k;
    cameraVerticalAngle = std::clamp(cameraVerticalAngle, kMinPitch, kMaxPitch);
    SetViewTargets();
}

void PlayerMovement::MobileRotation(engine::Vector2 delta) {
    Common* c = common.get();
    // Drags are reported whatever controller is in use, so they are ignored here unless touch is
    // the active one.
    if (!c || c->controllerType != Common::ControllerType::Mobile) return;
    // With a sensitivity of 8, a drag of 100 pixels turns the body by 16 degrees.
    bodyHorizontalAngle += delta.x * horizontalSens / 50;
    cameraVerticalAngle -= delta.y * verticalSens / 50;
    cameraVerticalAngle = std::clamp(cameraVerticalAngle, kMinPitch, kMaxPitch);
    SetViewTargets();
}

// Changes only the targets; the hands reach them gradually in Update. Without a camera rig the yaw
// target stays as it was.
void PlayerMovement::ResetHandsRotation() {
    if (GameCamera* rig = gameCamera.get()) targetRotateHandsY = rig->transform()->eulerAngles().y;
    targetRotateHandsX = 0;
}

void PlayerMovement::ChooseControllerByInput() {
    // On the desktop the keyboard and mouse take over again from the touch
    // controls as soon as they are used without a finger down.
    Common* c = common.get();
    if (!c || c->controllerType != Common::ControllerType::Mobile || engine::Input::touchCount() > 0) return;
    if (engine::Input::GetAxisRaw("Horizontal") != 0 || engine::Input::GetAxisRaw("Vertical") != 0 ||
        engine::Input::GetAxisRaw("Mouse X") != 0 || engine::Input::GetAxisRaw("Mouse Y") != 0)
        c->SwitchControllerType(Common::ControllerType::Keyboard, false);
}

void PlayerMovement::Update() {
    if (!initialized) return;
    float dt = engine::Time::deltaTime();
    ChooseControllerByInput();
    // Without a Common instance the player is driven by keyboard and mouse.
    Common::ControllerType type = common ? common->controllerType : Common::ControllerType::Keyboard;

    // 1. Movement.
    if (lockMovement) {
        _moveProcess = false;
    } else {
        // Steps follow the view camera's heading, or the body's when no camera was found.
        engine::Transform* view = mainCamera ? mainCamera->transform() : transform();
        engine::Vector3 forward = Flat(view->forward());
        engine::Vector3 right = Flat(view->right());
        movement = {0, 0, 0};
        if (type == Common::ControllerType::Keyboard) {
            moveValue = {engine::Input::GetAxis("Horizontal"), engine::Input::GetAxis("Vertical")};
            movement = forward * moveValue.y + right * moveValue.x;
        } else if (type == Common::ControllerType::Mobile) {
            moveValue = moveArea ? moveArea->GetValue() : engine::Vector2{0, 0};
            movement = forward * moveValue.y + right * moveValue.x;
        }
        float length = movement.magnitude();
        // Only the direction of the input counts, so diagonals are no faster than straight steps
        // and a half-pushed joystick walks at full speed. At a moveSpeed of 4 and a frame of 0.02
        // seconds each step is 0.08 units. The threshold avoids dividing by a length close to
        // zero.
        engine::Vector3 direction = length > 0.00001f ? movement / length : engine::Vector3{0, 0, 0};
        moveDirection = direction * moveSpeed * dt;
        // The step is passed to the agent only while it is enabled and stands on the navigation
        // mesh.
        if (engine::NavMeshAgent* a = agent.get(); a && a->isActiveAndEnabled() && a->isOnNavMesh()) a->Move(moveDirection);
        if (length > 0) {
            _moveProcess = true;
            if (GameCamera* rig = gameCamera.get()) rig->PlayHeadBobMotion();
            if (FootstepsPlayer* f = footstepsPlayer.get()) f->Execution();
        } else {
            _moveProcess = false;
        }
    }

    // 2. View.
    if (!lockRotation) {
        if (type == Common::ControllerType::Keyboard) KeyboardRotation();
        // The share of the remaining angle covered in this frame: about 0.3 at 60 frames per
        // second, so the view starts fast and settles softly.
        float k = dt * 18;
        engine::Transform* body = transform();
        body->SetRotation(engine::Quaternion::Slerp(body->rotation(), bodyHorizontalTargetAngle, k));
        if (GameCamera* rig = gameCamera.get()) {
            engine::Transform* r = rig->transform();
            // Pitch is set as a local rotation so that it adds to the body's yaw instead of
            // replacing it.
            r->SetLocalRotation(engine::Quaternion::Slerp(r->localRotation(), cameraVerticalTargetAngle, k));
        }
    }

    // 3. Hands, also while locked.
    if (engine::GameObject* hands = handsTransform.get()) {
        engine::Transform* h = hands->transform();
        engine::Vector3 e = h->eulerAngles();
        // Capped at 1 so that a long frame lands the hands on the target instead of swinging them
        // past it.
        float k = std::min(1.0f, std::max(0.0f, handsRotationModificator * dt));
        // DeltaAngle takes the shorter way round: from 350 to 10 it is +20, and with k at 0.16 the
        // hands move to 353.2. World angles are used because the yaw target is a world heading,
        // and roll is held at 0.
        h->SetEulerAngles({e.x + engine::Mathf::DeltaAngle(e.x, targetRotateHandsX) * k, e.y + engine::Mathf::DeltaAngle(e.y, targetRotateHandsY) * k, 0});
    }
}

}  // namespace ProjectHalcyra::YuvoPlayer

// The two sensitivities are not registered as fields; Initialize takes them from the saved
// preferences.
YUVO_REGISTER(ProjectHalcyra::YuvoPlayer::PlayerMovement) {
    using M = ProjectHalcyra::YuvoPlayer::PlayerMovement;
    type.Field("lockMovement", &M::lockMovement)
        .Field("lockRotation", &M::lockRotation)
        .Field("moveSpeed", &M::moveSpeed)
        .Field("handsRotationModificator", &M::handsRotationModificator)
        .Field("agent", &M::agent)
        .Field("moveArea", &M::moveArea)
        .Field("rotationArea", &M::rotationArea)
        .Method("Initialize", &M::Initialize)
        .Method("LockMovementAndRotation", &M::LockMovementAndRotation)
        .Method("UnlockMovementAndRotation", &M::UnlockMovementAndRotation)
        .Method("StopMovement", &M::StopMovement)
        .Method("ResetHandsRotation", &M::ResetHandsRotation);
}
