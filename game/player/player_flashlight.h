#pragma once
// The hand-held light: a gentle sway of its object and, every few minutes of
// lit time, a short flicker of the light's colour. Whether it is on is the
// component's enabled state (the save slots record it).

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"

namespace engine {
class Light;
}

namespace ProjectHalcyra::YuvoPlayer {

class PlayerFlashlight : public engine::Behaviour {
    YUVO_COMPONENT(PlayerFlashlight, engine::Behaviour)
public:
    float timeToFlick = 200;   // seconds of lit time until the next flicker
    float shakeFrequency = 1;  // sway cycles per second, one way
    engine::Ref<engine::Light> sourceLight;

    engine::Vector3 _origRoation;
    engine::Vector3 _shakeTargetRotate{9, 0.2f, 0};
    bool _shakeFromOrigPos = true;
    float _shakeTimer = 0;
    bool _flickProcess = false;
    float _flickProcessTimer = 0;
    bool _flickToDark = true;
    engine::Color _flickDarkColor{0.4f, 0.4f, 0.4f, 1};
    float _flickTimerModificator = 0;

    // Switches the light and this component together; the light turns white.
    void SetActive(bool value);
    void StartFlickProcess();

    void Awake() override;
    void Update() override;
};

}  // namespace ProjectHalcyra::YuvoPlayer
