/*
 * Health, the scripted look-at and the teleport share one object here. ChangeHP and Hit lower
 * currHp and both end in Death when it reaches zero or less. LookAt only records start and end
 * rotations; Update then advances them through LookAtProcess until the progress reaches 1. The
 * look-at and the teleport write the transforms directly, so both also copy the final pose into
 * PlayerMovement, which keeps turning body and camera towards targets of its own.
 */
#include "game/player/player.h"

#include <cmath>

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_mesh_agent.h"
#include "foundation/analytics/collect_analytics.h"
#include "foundation/vibration/vibration.h"
#include "game/core/common.h"
#include "game/core/provider.h"
#include "game/loader/yuvo_engine.h"
#include "game/player/detectors.h"
#include "game/player/game_camera.h"
#include "game/player/player_flashlight.h"
#include "game/player/player_hud.h"
#include "game/player/player_movement.h"
#include "game/player/player_sounds.h"
#include "game/ui/pause_holds.h"

namespace ProjectHalcyra::YuvoPlayer {

void Player::Awake() {
    // Set in Awake so that the loader already knows the player when the Start calls run;
    // Initialize sets it again because it can also be called on its own.
    if (auto* loader = YuvoEngine::Instance()) loader->myPlayer = gameObject();
    if (!playerMovement) playerMovement = GetComponent<PlayerMovement>();
}

void Player::Start() { Initialize(); }

void Player::Initialize() {
    if (auto* loader = YuvoEngine::Instance()) loader->myPlayer = gameObject();
    // PlayerMovement::Update does nothing until this call has run.
    if (PlayerMovement* m = playerMovement.get()) m->Initialize();
    // The combat controller initialises here once it exists.
}

// The assigned camera rig wins over the global instance. The result is null when neither exists,
// so callers check it before use.
engine::Transform* Player::Rig() const {
    GameCamera* rig = gameCamera ? gameCamera.get() : GameCamera::Instance();
    return rig ? rig->transform() : nullptr;
}

// A positive modificator heals and a negative one hurts. Only the upper end is capped: with a
// bonus of 10 the maximum is 60, so 55 plus 20 becomes 60 and the bar gets 1. At the lower end 5
// minus 8 leaves -3, which counts as dead.
void Player::ChangeHP(float modificator, bool showVisualChange) {
    if (currHp <= 0) return;  // the dead stay dead: no second death
    currHp += modificator;
    if (currHp > GetMaxHP()) currHp = GetMaxHP();
    if (currHp <= 0) Death();
    if (showVisualChange)
        PlayerHud::SetHpSliderValueWithVisualChange(currHp / GetMaxHP());
    else
        PlayerHud::UpdateStatus();
}

// The bar takes a fraction of the maximum, so 20 damage from 50 of 50 sends 0.6. Effects, sound
// and vibration come first and Death last, so the fatal hit still shows its own feedback. A camera
// object without an Animation component simply skips the shake.
void Player::Hit(float damage, const std::string& cameraShakeAnimationName) {
    // The dead take no more hits: one death, one death event.
    if (currHp <= 0) return;
    currHp -= damage;
    PlayerHud::ShowHitFx();
    PlayerHud::SetHpSliderValueWithVisualChange(currHp / GetMaxHP());
    if (!cameraShakeAnimationName.empty())
        if (engine::GameObject* cam = mainCamera.get())
            if (auto* anim = cam->GetComponent<engine::Animation>()) anim->Play(cameraShakeAnimationName);
    if (!getHitSounds.empty()) PlayerSounds::PlaySound2DWithRandomPitch(Common::GetRandomAudioClipFromList(getHitSounds));
    Vibration::MediumVibrate();
    if (currHp <= 0) Death();
}

// Neither reads nor changes currHp. ChangeHP and Hit make sure it runs once per life by returning
// early when currHp is already zero or less; a new caller has to keep that rule itself.
void Player::Death() {
    // Death is one of the pause's holders: time stays stopped until the
    // death panel's way out releases every hold.
    PauseHolds::Take(PauseHold::Death);
    Common::hotkeysWork = false;
    PlayerHud::ShowDeathPanel();
    PlayerSounds::PlaySound2DWithRandomPitch(deathSound);
    Vibration::DoubleHeabyVibrate(50, 0);
    // Stays empty when there is no provider or no current level scene; the event is sent all the
    // same.
    std::string room;
    if (Provider* p = Provider::Instance())
        if (auto* scene = p->currLevelScene.get()) room = scene->gameObject()->name();
    if (auto* analytics = VRAX::CollectAnalytics::Instance())
        analytics->LogEvent("player_death", "level_scene", engine::Value(room), "fps",
                            engine::Value(PlayerHud::LastFpsCount()), true,
                            VRAX::CollectAnalytics::CollectType::Infinity);
}

void Player::LookAt(engine::Vector3 targetLookPosition, float rotationSpeed) {
    engine::Transform* body = transform();
    engine::Vector3 dir = targetLookPosition - body->position();
    dir = dir.magnitude() > 0.00001f ? dir.normalized() : engine::Vector3{0, 0, 0};
    // The body only yaws, so the height difference is dropped here and left to the camera pitch
    // below.
    dir.y = 0;
    // A target straight above or below has no heading left after flattening, and a zero vector
    // gives no direction to look along, so identity is used instead.
    _toBodyRot = dir.sqrMagnitude() > 0 ? engine::Quaternion::LookRotation(dir) : engine::Quaternion::identity();
    _fromBodyRot = body->rotation();

    engine::Transform* rig = Rig();
    // Pitch is measured from the camera rig, not from the body's origin, because the two may sit
    // at different heights. A target one unit ahead of the rig and one below it gives 45 degrees.
    engine::Vector3 from = rig ? rig->position() : body->position();
    engine::Vector3 view = targetLookPosition - from;
    float pitch = view.sqrMagnitude() > 0 ? engine::Quaternion::LookRotation(view).eulerAngles().x : 0;
    _toCameraRot = engine::Quaternion::AngleAxis(pitch, engine::Vector3::right());
    _fromCameraRot = rig ? rig->localRotation() : engine::Quaternion::identity();

    // Progress runs from 0 to 1, so a rotationSpeed of 2 takes half a second. Calling again during
    // a turn restarts it from the current pose.
    lookAtProgressValue = 0;
    lookAtProcessSpeed = rotationSpeed;
    lookAtProcess = true;
}

void Player::LookAtProcess() {
    engine::Transform* body = transform();
    engine::Transform* rig = Rig();
    if (lookAtProgressValue < 1) {
        // Unscaled time lets the turn go on while the game's time is stopped.
        lookAtProgressValue += engine::Time::unscaledDeltaTime() * lookAtProcessSpeed;
        float t = std::min(1.0f, lookAtProgressValue);
        body->SetRotation(engine::Quaternion::Slerp(_fromBodyRot, _toBodyRot, t));
        if (rig) rig->SetLocalRotation(engine::Quaternion::Slerp(_fromCameraRot, _toCameraRot, t));
        // The hand-over below waits for the first frame that begins with the progress at 1 or
        // more, after the final pose has been applied.
        return;
    }
    // Hand the result to the movement so that the view does not snap back.
    if (PlayerMovement* m = playerMovement.get()) {
        m->bodyHorizontalAngle = body->eulerAngles().y;
        m->bodyHorizontalTargetAngle = _toBodyRot;
        float pitch = rig ? rig->localEulerAngles().x : 0;
        // Euler angles read back as 0 to 360, while PlayerMovement keeps pitch as -30 to 45. A
        // reading of 350 becomes -10; left as 350, the next look input would clamp it to 45.
        m->cameraVerticalAngle = pitch > 180 ? pitch - 360 : pitch;
        m->cameraVerticalTargetAngle = _toCameraRot;
    }
    lookAtProcess = false;
}

void Player::Update() {
    if (lookAtProcess) LookAtProcess();
}

void Player::TeleportTo(engine::Vector3 targetPos, engine::Vector3 targetRot) {
    engine::NavMeshAgent* nav = agent.get();
    // The agent is off while the transform is placed by hand and comes back on at the new
    // position.
    if (nav) nav->SetEnabled(false);
    engine::Transform* t = transform();
    t->SetPosition(targetPos);
    t->SetEulerAngles(targetRot);
    // The component lookup covers a teleport that comes before Awake has filled the reference.
    // Angles and targets must both match the new pose, or the next Update would turn the player
    // back to the old heading.
    if (PlayerMovement* m = playerMovement ? playerMovement.get() : GetComponent<PlayerMovement>()) {
        m->bodyHorizontalAngle = t->eulerAngles().y;
        m->bodyHorizontalTargetAngle = t->rotation();
        m->cameraVerticalAngle = 0;
        m->cameraVerticalTargetAngle = engine::Quaternion::identity();
        // Reads the camera rig's world yaw, so it has to come after the body has been turned.
        m->ResetHandsRotation();
    }
    if (engine::Transform* rig = Rig()) rig->SetLocalEulerAngles({0, 0, 0});
    if (nav) nav->SetEnabled(true);
}

bool Player::TeleportToObject(const std::string& objectName) {
    // Inactive objects count too, so a spawn point may be switched off in the scene.
    engine::GameObject* target = engine::GameObject::FindIncludingInactive(objectName);
    if (!target) return false;
    TeleportTo(target->transform()->position(), target->transform()->eulerAngles());
    return true;
}

}  // namespace ProjectHalcyra::YuvoPlayer

// The name TeleportToObject is bound to the void wrapper, so a call by that name does not report
// whether the object was found.
YUVO_REGISTER(ProjectHalcyra::YuvoPlayer::Player) {
    using P = ProjectHalcyra::YuvoPlayer::Player;
    type.Field("currHp", &P::currHp)
        .Field("maxHpBonus", &P::maxHpBonus)
        .Field("getHitSounds", &P::getHitSounds)
        .Field("deathSound", &P::deathSound)
        .Field("playerMovement", &P::playerMovement)
        .Field("agent", &P::agent)
        .Field("gameCamera", &P::gameCamera)
        .Field("mainCamera", &P::mainCamera)
        .Field("flashlight", &P::flashlight)
        .Field("interactObjectsDetector", &P::interactObjectsDetector)
        .Field("gameItemsDetector", &P::gameItemsDetector)
        .Field("animator", &P::animator)
        .Method("Death", &P::Death)
        .Method("TeleportToObject", &P::TeleportToObjectNamed);
}
