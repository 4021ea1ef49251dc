/*
 * Drives one splash through three phases, checked in order each frame: fade-in while showProcess
 * is set, a hold while delayTimer is above zero, then a fade-out that ends in Destroy. Both fades
 * move the shared showProcessProgress and repaint the image, and the image's own alpha decides
 * when a fade has finished.
 */
#include "game/ui/hit_fx_blood.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/time.h"
#include "engine/math/random.h"

namespace ProjectHalcyra {

void UIHitFxBloodOnScreen::Start() {
    using engine::Random;
    auto* rt = rectTransform.get();
    if (!rt) return;
    rt->SetAnchoredPosition({static_cast<float>(Random::Range(-450, 450)), static_cast<float>(Random::Range(-250, 250))});
    rt->SetLocalEulerAngles({0, 0, static_cast<float>(Random::Range(0, 350))});
    rt->SetSizeDelta({Random::Range(minSize.x, maxSize.x), Random::Range(minSize.y, maxSize.y)});
}

void UIHitFxBloodOnScreen::Update() {
    auto* img = image.get();
    // destroyProcess keeps Destroy from being requested again if another Update comes before the
    // object is gone.
    if (!img || destroyProcess) return;
    const float dt = engine::Time::deltaTime();
    auto paint = [&] {
        // The progress may run past 0 or 1 and is clamped only for painting. At fadeInSpeed 7 and
        // 0.1 s frames it goes 0.7, then 1.4, which is painted as 1.
        img->SetColor(engine::Color::Lerp(clearColor, color, std::min(1.0f, std::max(0.0f, showProcessProgress))));
    };
    if (showProcess) {
        if (img->color().a < color.a) {
            showProcessProgress += fadeInSpeed * dt;
            paint();
        }
        if (img->color().a >= color.a) showProcess = false;
        return;
    }
    if (delayTimer > 0) {
        delayTimer = std::max(0.0f, delayTimer - dt);
        return;
    }
    if (img->color().a > 0) {
        showProcessProgress -= fadeOutSpeed * dt;
        paint();
    }
    if (img->color().a <= 0) {
        destroyProcess = true;
        engine::Destroy(gameObject());
    }
}

}  // namespace ProjectHalcyra

YUVO_REGISTER(ProjectHalcyra::UIHitFxBloodOnScreen) {
    using B = ProjectHalcyra::UIHitFxBloodOnScreen;
    type.Field("rectTransform", &B::rectTransform)
        .Field("image", &B::image)
        .Field("color", &B::color)
        .Field("fadeInSpeed", &B::fadeInSpeed)
        .Field("fadeOutSpeed", &B::fadeOutSpeed)
        .Field("minSize", &B::minSize)
        .Field("maxSize", &B::maxSize)
        .Field("delayTimer", &B::delayTimer);
}
