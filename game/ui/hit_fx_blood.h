#pragma once
// A blood splash on the screen after a hit: placed, turned and sized at
// random when it appears, it fades in, stays at full colour, fades out and
// removes itself.

#include "engine/core/behaviour.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace ProjectHalcyra {

class UIHitFxBloodOnScreen : public engine::Behaviour {
    YUVO_COMPONENT(UIHitFxBloodOnScreen, engine::Behaviour)
public:
    engine::Ref<engine::ui::RectTransform> rectTransform;
    engine::Ref<engine::ui::Image> image;
    engine::Color color{0.45f, 0.02f, 0.02f, 0.85f};
    float fadeInSpeed = 7;
    float fadeOutSpeed = 2.5f;
    engine::Vector2 minSize{300, 300};
    engine::Vector2 maxSize{600, 600};
    bool showProcess = true;
    float showProcessProgress = 0;
    float delayTimer = 2;
    engine::Color clearColor{0, 0, 0, 0};
    bool destroyProcess = false;

    void Start() override;
    void Update() override;
};

}  // namespace ProjectHalcyra
