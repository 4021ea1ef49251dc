/*
 * Computes a colour from real time every frame and applies it to the component chosen by
 * objectType. Awake looks up that one component, handing non-UI kinds to FindRenderTarget, and
 * Update makes the same split with ApplyRenderColor. Changing objectType after Awake therefore
 * selects a reference that Awake did not fill.
 */
#include "foundation/ui/indicators/ping_pong_color.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

YUVO_REGISTER(ProjectHalcyra::PingPongColor) {
    type.Field("objectType", &PingPongColor::objectType)
        .Field("frequency", &PingPongColor::frequency)
        .Field("startColor", &PingPongColor::startColor)
        .Field("targetColor", &PingPongColor::targetColor);
}

namespace ProjectHalcyra {

engine::Color PingPongColor::Evaluate(engine::Color start, engine::Color target, float frequency, double realTime) {
    // Kept in double until p is within 0..1, so long run times do not lose the fraction. At
    // frequency 1.5 and time 1, x is 1.5 and p is 0.5; p peaks at x = 1.
    double x = std::fmod(realTime * frequency, 2.0);
    // fmod keeps the sign of its first argument, so a negative result is shifted into the 0..2
    // cycle.
    if (x < 0) x += 2.0;
    const float p = static_cast<float>(1.0 - std::fabs(x - 1.0));
    return start + (target - start) * p;
}

void PingPongColor::Awake() {
    switch (objectType) {
        case ObjectType::Text: text = GetComponent<engine::ui::Text>(); break;
        case ObjectType::Image: image = GetComponent<engine::ui::Image>(); break;
        case ObjectType::Outline: outline = GetComponent<engine::ui::Outline>(); break;
        default: FindRenderTarget(); break;
    }
}

void PingPongColor::Update() {
    const engine::Color c = Evaluate(startColor, targetColor, frequency, engine::Time::unscaledTimeAsDouble());
    switch (objectType) {
        case ObjectType::Text:
            if (auto* t = text.get()) t->SetColor(c);
            break;
        case ObjectType::Image:
            if (auto* i = image.get()) i->SetColor(c);
            break;
        case ObjectType::Outline:
            if (auto* o = outline.get()) o->SetEffectColor(c);
            break;
        default: ApplyRenderColor(c); break;
    }
}

}  // namespace ProjectHalcyra
