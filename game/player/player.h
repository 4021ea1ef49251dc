#pragma once
// The first-person player of every level: health, getting hit, death, the
// scripted look-at and the teleport that places it. Walking and looking are
// `PlayerMovement` on the same object; the camera rig, the flashlight, the
// detectors and the footsteps are components of its children.

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/math/quaternion.h"
#include "engine/core/single_instance.h"
#include "engine/math/vector.h"

namespace engine {
class Animator;
class NavMeshAgent;
}  // namespace engine

namespace ProjectHalcyra::YuvoPlayer {

class PlayerMovement;
class GameCamera;
class PlayerFlashlight;
class InteractObjectsDetector;
class GameItemsDetector;

class Player : public engine::Behaviour, public engine::SingleInstance<Player> {
    YUVO_COMPONENT(Player, engine::Behaviour)
public:
    static constexpr float kBaseHp = 50;

    float currHp = kBaseHp;
    float maxHpBonus = 0;
    std::vector<std::shared_ptr<engine::AudioClip>> getHitSounds;
    std::shared_ptr<engine::AudioClip> deathSound;

    engine::Ref<PlayerMovement> playerMovement;
    engine::Ref<engine::NavMeshAgent> agent;
    engine::Ref<GameCamera> gameCamera;
    // The view camera's object (the camera rig's first child); it also plays
    // the camera-shake clips.
    engine::Ref<engine::GameObject> mainCamera;
    engine::Ref<PlayerFlashlight> flashlight;
    engine::Ref<InteractObjectsDetector> interactObjectsDetector;
    engine::Ref<GameItemsDetector> gameItemsDetector;
    // The hands model's animator; its parent object is the hands object.
    engine::Ref<engine::Animator> animator;

    bool lookAtProcess = false;
    float lookAtProgressValue = 0;
    float lookAtProcessSpeed = 2;
    engine::Quaternion _fromBodyRot, _toBodyRot, _fromCameraRot, _toCameraRot;

    void Initialize();
    float GetMaxHP() const { return kBaseHp + maxHpBonus; }
    // Heal or damage without hit effects (items).
    void ChangeHP(float modificator, bool showVisualChange);
    // Damage from an enemy with effects; an empty name plays no camera shake.
    void Hit(float damage, const std::string& cameraShakeAnimationName);
    void Death();
    // Turns body and view towards a world point; rotationSpeed is progress
    // per second of real time.
    void LookAt(engine::Vector3 targetLookPosition, float rotationSpeed);
    // World position and world Euler angles; the view is levelled.
    void TeleportTo(engine::Vector3 targetPos, engine::Vector3 targetRot);

    // Places the player at the world pose of the named object (spawn points,
    // automation); false when there is none.
    bool TeleportToObject(const std::string& objectName);
    void TeleportToObjectNamed(const std::string& objectName) { TeleportToObject(objectName); }

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void LookAtProcess();
    engine::Transform* Rig() const;
};

}  // namespace ProjectHalcyra::YuvoPlayer

namespace ProjectHalcyra {
using YuvoPlayer::Player;
}
