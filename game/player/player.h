#pragma once
// The first-person player of every level, as far as the start-up road needs
// it: the single instance, its registration with the level loader and the
// teleport that places it. Health, movement and the camera rig come with the
// player itself.

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/single_instance.h"
#include <string>

#include "engine/math/vector.h"

namespace ProjectHalcyra::YuvoPlayer {

class Player : public engine::Behaviour, public engine::SingleInstance<Player> {
    YUVO_COMPONENT(Player, engine::Behaviour)
public:
    // The view camera's object (the camera rig's first child in the full rig).
    engine::Ref<engine::GameObject> mainCamera;

    // World position and world Euler angles; the view is levelled.
    void TeleportTo(engine::Vector3 targetPos, engine::Vector3 targetRot);

    // Places the player at the world pose of the named object (spawn points,
    // automation); false when there is none.
    bool TeleportToObject(const std::string& objectName);
    void TeleportToObjectNamed(const std::string& objectName) { TeleportToObject(objectName); }

    void Awake() override;
};

}  // namespace ProjectHalcyra::YuvoPlayer

namespace ProjectHalcyra {
using YuvoPlayer::Player;
}
