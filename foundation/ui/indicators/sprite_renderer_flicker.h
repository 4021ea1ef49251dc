#pragma once
// A flickering sprite: every `frequency` seconds of real time it alternates
// between disabledColor and a random lit colour between minColor and maxColor.

#include "engine/core/behaviour.h"
#include "engine/math/color.h"

namespace engine {
class SpriteRenderer;
}

namespace ProjectHalcyra {

class SpriteRendererFlicker : public engine::Behaviour {
    YUVO_COMPONENT(SpriteRendererFlicker, engine::Behaviour)
public:
    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    float frequency = 0.05f;
    engine::Color minColor = engine::Color::white();
    engine::Color maxColor = engine::Color::white();
    engine::Color disabledColor = engine::Color::clear();
    float _frequency = 0.05f;
    bool _disabled = false;

    void Update() override;
};

}  // namespace ProjectHalcyra
