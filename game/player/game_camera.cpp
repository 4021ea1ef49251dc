/*
 * Sways the view camera while the player walks and draws it back to rest. PlayHeadBobMotion adds
 * an offset to the camera's local position on each call, and Update pulls that same position
 * towards the one stored in Awake. The offsets add up, so it is this steady pull that keeps the
 * sway near the rest position.
 */
#include "game/player/game_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace ProjectHalcyra::YuvoPlayer {

void GameCamera::Awake() {
    // A camera assigned beforehand is kept. The rest position is read only after this choice, as
    // it belongs to the chosen camera.
    if (!mainCamera)
        if (engine::Transform* first = transform()->GetChild(0)) mainCamera = first->gameObject();
    if (auto* cam = mainCamera.get()) _startCameraPos = cam->transform()->localPosition();
    startTime_ = engine::Time::time();
}

// The sideways swing has twice the amplitude and half the frequency, so one swing left and right
// spans two up and down. With the defaults, x peaks at 0.03 when t is about 0.314 s, just as y
// passes through 0.
engine::Vector3 GameCamera::GetHeadBobStepMotion() const {
    float t = engine::Time::time() - startTime_;
    return {2 * headBobAmplitude * std::sin(0.5f * headBobFrequency * t), headBobAmplitude * std::sin(headBobFrequency * t),
            0};
}

void GameCamera::PlayHeadBobMotion() {
    if (!headBobEnabled) return;
    if (auto* cam = mainCamera.get()) {
        engine::Transform* t = cam->transform();
        t->SetLocalPosition(t->localPosition() + GetHeadBobStepMotion());
    }
}

void GameCamera::ResetHeadBobPosition() {
    if (!headBobEnabled) return;
    auto* cam = mainCamera.get();
    if (!cam) return;
    engine::Transform* t = cam->transform();
    engine::Vector3 p = t->localPosition();
    // The limit is a squared length, so it means closer than 0.00001. Easing alone only creeps
    // towards the start; the comparison below avoids writing an unchanged position every frame.
    if ((p - _startCameraPos).sqrMagnitude() < 1e-10f) {
        // Settled: rest exactly at the start position.
        if (p.x != _startCameraPos.x || p.y != _startCameraPos.y || p.z != _startCameraPos.z)
            t->SetLocalPosition(_startCameraPos);
        return;
    }
    // Unscaled time lets the camera settle even while game time stands still. A frame of 0.02 s
    // covers a tenth of the remaining way; one of 0.3 s would give 1.5 and is capped at 1 to
    // prevent overshooting.
    float k = std::min(1.0f, std::max(0.0f, engine::Time::unscaledDeltaTime() * 5));
    t->SetLocalPosition(engine::Vector3::Lerp(p, _startCameraPos, k));
}

void GameCamera::Update() { ResetHeadBobPosition(); }

}  // namespace ProjectHalcyra::YuvoPlayer

YUVO_REGISTER(ProjectHalcyra::YuvoPlayer::GameCamera) {
    using G = ProjectHalcyra::YuvoPlayer::GameCamera;
    type.Field("headBobEnabled", &G::headBobEnabled)
        .Field("headBobAmplitude", &G::headBobAmplitude)
        .Field("headBobFrequency", &G::headBobFrequency)
        .Field("mainCamera", &G::mainCamera)
        .Method("PlayHeadBobMotion", &G::PlayHeadBobMotion)
        .Method("ResetHeadBobPosition", &G::ResetHeadBobPosition);
}
