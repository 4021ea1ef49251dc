/*
 * Switches a sprite between an off colour and a random lit one. _frequency counts down in real
 * time and _disabled remembers which colour is showing; both advance even when no sprite is set.
 * As _disabled starts false, the first switch goes to disabledColor.
 */
#include "foundation/ui/indicators/sprite_renderer_flicker.h"

#include "engine/core/time.h"
#include "engine/render/components.h"
#include "foundation/ui/common/vrax_common.h"

YUVO_REGISTER(ProjectHalcyra::SpriteRendererFlicker) {
    type.Field("spriteRenderer", &SpriteRendererFlicker::spriteRenderer)
        .Field("frequency", &SpriteRendererFlicker::frequency)
        .Field("minColor", &SpriteRendererFlicker::minColor)
        .Field("maxColor", &SpriteRendererFlicker::maxColor)
        .Field("disabledColor", &SpriteRendererFlicker::disabledColor);
}

namespace ProjectHalcyra {

void SpriteRendererFlicker::Update() {
    if (_frequency > 0) {
        // The frame that uses up the countdown still returns, so the switch comes one frame later:
        // 0.05 at 0.02 per frame switches on the fourth.
        _frequency -= engine::Time::unscaledDeltaTime();
        return;
    }
    engine::SpriteRenderer* sprite = spriteRenderer.get();
    if (_disabled) {
        if (sprite) sprite->color = engine::Color::Lerp(minColor, maxColor, VRAX::VRAXCommon::RandomValue());
        _disabled = false;
    } else {
        if (sprite) sprite->color = disabledColor;
        _disabled = true;
    }
    _frequency = frequency;
}

}  // namespace ProjectHalcyra
