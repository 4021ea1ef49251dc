#include "game/player/player.h"

#include "engine/core/transform.h"
#include "game/loader/yuvo_engine.h"

namespace ProjectHalcyra::YuvoPlayer {

void Player::Awake() {
    if (auto* loader = YuvoEngine::Instance()) loader->myPlayer = gameObject();
}

void Player::TeleportTo(engine::Vector3 targetPos, engine::Vector3 targetRot) {
    engine::Transform* t = transform();
    t->SetPosition(targetPos);
    t->SetEulerAngles(targetRot);
    if (engine::GameObject* cam = mainCamera.get()) cam->transform()->SetLocalEulerAngles({0, 0, 0});
}

bool Player::TeleportToObject(const std::string& objectName) {
    engine::GameObject* target = engine::GameObject::FindIncludingInactive(objectName);
    if (!target) return false;
    TeleportTo(target->transform()->position(), target->transform()->eulerAngles());
    return true;
}

}  // namespace ProjectHalcyra::YuvoPlayer

YUVO_REGISTER(ProjectHalcyra::YuvoPlayer::Player) {
    type.Field("mainCamera", &ProjectHalcyra::YuvoPlayer::Player::mainCamera)
        .Method("TeleportToObject", &ProjectHalcyra::YuvoPlayer::Player::TeleportToObjectNamed);
}
