/*
 * Derives the screen orientation from width and height alone, so LandscapeRight and
 * PortraitUpsideDown do not come out of it. The install function hands this and a canvas scaling
 * callback to the language switcher through static hooks.
 */
#include "foundation/ui/common/screen_orientation.h"

#include "engine/core/game_object.h"
#include "engine/render/render_settings.h"
#include "engine/ui/canvas.h"

namespace VRAX {

ScreenOrientation OrientationFromSize(int width, int height) {
    if (width > height) return ScreenOrientation::LandscapeLeft;
    if (height > width) return ScreenOrientation::Portrait;
    return ScreenOrientation::Unknown;
}

ScreenOrientation CurrentScreenOrientation() {
    return OrientationFromSize(engine::Screen::width(), engine::Screen::height());
}

void InstallLanguageSwitcherScreenHooks() {
    ObjectLanguageSwitcherView::orientationSource = [] { return CurrentScreenOrientation(); };
    ObjectLanguageSwitcherView::referenceResolutionSetter = [](engine::GameObject* canvas, int width, int height) {
        // A missing canvas, or one without a scaler, is left alone.
        if (!canvas) return;
        if (auto* scaler = canvas->GetComponent<engine::ui::CanvasScaler>())
            scaler->SetReferenceResolution({static_cast<float>(width), static_cast<float>(height)});
    };
}

}  // namespace VRAX
