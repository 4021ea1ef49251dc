#pragma once
// Swings a colour back and forth between startColor and targetColor with
// real time: a full cycle takes 2 / frequency seconds. The target is a text,
// image, outline, projector material, the renderer's own material or a
// sprite on the same object, found when the component is created. Switched
// off, the colour stays where it stood.

#include "engine/core/behaviour.h"
#include "engine/math/color.h"

namespace engine {
class Projector;
class Renderer;
class SpriteRenderer;
namespace ui {
class Text;
class Image;
class Outline;
}  // namespace ui
}  // namespace engine

namespace ProjectHalcyra {

class PingPongColor : public engine::Behaviour {
    YUVO_COMPONENT(PingPongColor, engine::Behaviour)
public:
    enum class ObjectType { Text = 0, Image = 1, Outline = 2, Projector = 3, Shader = 4, SpriteRenderer = 5 };

    ObjectType objectType = ObjectType::Outline;
    float frequency = 1.5f;
    engine::Color startColor = engine::Color::white();
    engine::Color targetColor = engine::Color::white();

    engine::Ref<engine::ui::Text> text;
    engine::Ref<engine::ui::Image> image;
    engine::Ref<engine::ui::Outline> outline;
    engine::Ref<engine::Projector> projector;
    engine::Ref<engine::Renderer> material;  // its own material is coloured
    engine::Ref<engine::SpriteRenderer> spriteRenderer;

    // The colour at a real time: start + (target - start) * p, p rising from
    // 0 to 1 and back over 2 / frequency seconds.
    static engine::Color Evaluate(engine::Color start, engine::Color target, float frequency, double realTime);

    void Awake() override;
    void Update() override;

private:
    void FindRenderTarget();
    void ApplyRenderColor(engine::Color c);
};

}  // namespace ProjectHalcyra
