/*
 * Sways the light's object and now and then dims its colour, both driven by Update. SetActive
 * enables the light and the component together, so the timers advance only while it is lit. Each
 * effect uses a timer that climbs past 1 and falls back below 0, and that timer, clamped, is also
 * the blend weight between the rest state and the target state.
 */
#include "game/player/player_flashlight.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/core/transform.h"
#include "engine/math/random.h"
#include "engine/render/components.h"
#include "game/player/player_hud.h"

namespace ProjectHalcyra::YuvoPlayer {

namespace {
using engine::Mathf::Clamp01;

// Each angle the shorter way round, so a rest yaw read back as 357 sways to
// 0.2 through 360 rather than through 180.
engine::Vector3 LerpAngles(engine::Vector3 a, engine::Vector3 b, float t) {
    using engine::Mathf::LerpAngle;
    return {LerpAngle(a.x, b.x, t), LerpAngle(a.y, b.y, t), LerpAngle(a.z, b.z, t)};
}
}  // namespace

// The sway is blended from this rest rotation, not from the current one, so small offsets never
// add up over time.
void PlayerFlashlight::Awake() { _origRoation = transform()->localEulerAngles(); }

void PlayerFlashlight::SetActive(bool value) {
    if (auto* l = sourceLight.get()) {
        l->SetEnabled(value);
        l->color = engine::Color::white();
    }
    SetEnabled(value);
    // Drops a flicker in progress so that the next one starts again from white. The countdown in
    // timeToFlick and the sway keep their values.
    if (!value) {
        _flickProcess = false;
        _flickToDark = true;
        _flickProcessTimer = 0;
    }
    PlayerHud::SetFlashlightIcons(value);
}

// The speed of 2.2 to 3.2 per second makes one fade last roughly 0.3 to 0.45 seconds, and the grey
// lies between 0.5 and 0.7. Setting timeToFlick here is what keeps Update from starting the
// flicker again on the next frame.
void PlayerFlashlight::StartFlickProcess() {
    _flickTimerModificator = engine::Random::Range(2.2f, 3.2f);
    float g = 0.5f + 0.2f * engine::Random::value();
    _flickDarkColor = {g, g, g, 1};
    timeToFlick = static_cast<float>(engine::Random::Range(150, 240));
    _flickProcess = true;
}

void PlayerFlashlight::Update() {
    float dt = engine::Time::deltaTime();
    engine::Transform* t = transform();

    // Sway: out to the target and back, then out to a new one.
    if (_shakeFromOrigPos) {
        _shakeTimer += dt * shakeFrequency;
        // The timer may overshoot 1 by part of a frame; the clamp holds the light at the target
        // until the way back begins.
        t->SetLocalEulerAngles(LerpAngles(_origRoation, _shakeTargetRotate, Clamp01(_shakeTimer)));
        if (_shakeTimer > 1) _shakeFromOrigPos = false;
    } else {
        _shakeTimer -= dt * shakeFrequency;
        t->SetLocalEulerAngles(LerpAngles(_origRoation, _shakeTargetRotate, Clamp01(_shakeTimer)));
        if (_shakeTimer < 0) {
            _shakeFromOrigPos = true;
            // A new target is chosen only when the light is back at rest, where the blend weight
            // is 0, so the change causes no jump.
            _shakeTargetRotate = {_origRoation.x + engine::Random::Range(-0.7f, 0.7f),
                                  _origRoation.y + engine::Random::Range(-0.6f, 0.6f), 0};
        }
    }

    // Flicker.
    if (timeToFlick > 0) timeToFlick -= dt;
    // Runs before the check below, so the first dimming step falls in the same frame as the start.
    if (timeToFlick <= 0) StartFlickProcess();
    if (!_flickProcess) return;
    engine::Light* light = sourceLight.get();
    if (_flickToDark) {
        _flickProcessTimer += dt * _flickTimerModificator;
        if (light) light->color = engine::Color::Lerp(engine::Color::white(), _flickDarkColor, Clamp01(_flickProcessTimer));
        if (_flickProcessTimer > 1) {
            // The way back gets its own speed, so dimming and brightening differ in length.
            _flickTimerModificator = engine::Random::Range(2.2f, 3.2f);
            _flickToDark = false;
        }
    } else {
        _flickProcessTimer -= dt * _flickTimerModificator;
        if (light) light->color = engine::Color::Lerp(engine::Color::white(), _flickDarkColor, Clamp01(_flickProcessTimer));
        // The clamped weight was already 0 in the step above, so the light is plain white when the
        // flicker ends.
        if (_flickProcessTimer < 0) {
            _flickProcess = false;
            _flickToDark = true;
        }
    }
}

}  // namespace ProjectHalcyra::YuvoPlayer

YUVO_REGISTER(ProjectHalcyra::YuvoPlayer::PlayerFlashlight) {
    using F = ProjectHalcyra::YuvoPlayer::PlayerFlashlight;
    type.Field("timeToFlick", &F::timeToFlick)
        .Field("shakeFrequency", &F::shakeFrequency)
        .Field("sourceLight", &F::sourceLight)
        .Method("SetActive", &F::SetActive)
        .Method("StartFlickProcess", &F::StartFlickProcess);
}
