#pragma once
// The camera rig "[OTHER]/GameCamera" of the player: its pitch is the view's,
// and it bobs its first child, the view camera, while the player walks and
// eases it back to rest.

#include "engine/core/behaviour.h"
#include "engine/core/single_instance.h"
#include "engine/core/game_object.h"
#include "engine/math/vector.h"

namespace ProjectHalcyra::YuvoPlayer {

class GameCamera : public engine::Behaviour, public engine::SingleInstance<GameCamera> {
    YUVO_COMPONENT(GameCamera, engine::Behaviour)
public:

    bool headBobEnabled = true;
    float headBobAmplitude = 0.015f;  // metres
    float headBobFrequency = 10;      // radians per second of game time
    engine::Ref<engine::GameObject> mainCamera;
    engine::Vector3 _startCameraPos;

    // One bob step: the view camera moves by this moment's bob offset.
    void PlayHeadBobMotion();
    // Pulls the view camera back towards its rest position (every frame).
    void ResetHeadBobPosition();
    engine::Vector3 GetHeadBobStepMotion() const;

    void Awake() override;
    void Update() override;

private:
    float startTime_ = 0;
};

}  // namespace ProjectHalcyra::YuvoPlayer
