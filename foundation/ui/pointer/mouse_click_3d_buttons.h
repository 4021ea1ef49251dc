#pragma once
// Click buttons on an object in the world: a ray from the game camera through
// the pointer, at most 10 units long, against clickLayer; the same action
// lists as the UI click buttons. Kept free of the UI toolkit's headers, so
// that the renderer's can be used beside it.

#include <functional>

#include "engine/core/action_list.h"
#include "engine/core/behaviour.h"
#include "foundation/ui/pointer/click_series.h"

namespace engine {
class Camera;
}

namespace ProjectHalcyra {

class MouseClick3DButtons : public engine::Behaviour {
    YUVO_COMPONENT(MouseClick3DButtons, engine::Behaviour)
public:
    bool interactable = true;
    float clickMaxDelay = 0.4f;
    int clickLayer = 1 << 5;
    bool clickThrough2dUI = false;
    bool notWorkIfTimeScaleIsZero = true;
    engine::ActionList LeftClick;
    engine::ActionList MiddleClick;
    engine::ActionList RightClick;
    engine::ActionList DoubleLeftClick;

    static constexpr float kRayLength = 10;

    // The camera the click rays start from: the game camera rig's main camera
    // once the game sets it, else the scene's main camera.
    static std::function<engine::Camera*()> cameraSource;
    // Whether the pointer is over a UI element this frame: the HUD's flag once
    // the game sets it, else the current event system's answer.
    static std::function<bool()> pointerOverUI;

    void ResetLeftClicks() { series_.Reset(); }
    const LeftClickSeries& series() const { return series_; }

    void OnEnable() override { ResetLeftClicks(); }
    void Update() override;

private:
    // Whether a ray through the pointer hits this object first.
    bool PointerHitsSelf() const;
    LeftClickSeries series_;
};

}  // namespace ProjectHalcyra
