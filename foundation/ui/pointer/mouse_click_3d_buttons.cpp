// Apart from the UI side: the renderer's components and the UI toolkit's
// headers cannot share a translation unit (both describe Rect fields).
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/components.h"
#include "foundation/ui/pointer/mouse_click_3d_buttons.h"

YUVO_REGISTER(ProjectHalcyra::MouseClick3DButtons) {
    type.Field("interactable", &MouseClick3DButtons::interactable)
        .Field("clickMaxDelay", &MouseClick3DButtons::clickMaxDelay)
        .Field("clickLayer", &MouseClick3DButtons::clickLayer)
        .Field("clickThrough2dUI", &MouseClick3DButtons::clickThrough2dUI)
        .Field("notWorkIfTimeScaleIsZero", &MouseClick3DButtons::notWorkIfTimeScaleIsZero)
        .Field("LeftClick", &MouseClick3DButtons::LeftClick)
        .Field("MiddleClick", &MouseClick3DButtons::MiddleClick)
        .Field("RightClick", &MouseClick3DButtons::RightClick)
        .Field("DoubleLeftClick", &MouseClick3DButtons::DoubleLeftClick)
        .Method("ResetLeftClicks", &MouseClick3DButtons::ResetLeftClicks);
}

namespace ProjectHalcyra {

std::function<engine::Camera*()> MouseClick3DButtons::cameraSource = [] { return engine::Camera::main(); };

bool MouseClick3DButtons::PointerHitsSelf() const {
    engine::Camera* camera = cameraSource ? cameraSource() : nullptr;
    if (!camera) return false;
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(camera->ScreenPointToRay(engine::Input::mousePosition()), hit, kRayLength,
                                  clickLayer))
        return false;
    return hit.collider && (hit.collider->gameObject() == gameObject() || hit.gameObject() == gameObject());
}

void MouseClick3DButtons::Update() {
    if (interactable) {
        // Left, right, middle, in this order, as the buttons went down this frame.
        const engine::ActionList* actions[3] = {&LeftClick, &RightClick, &MiddleClick};
        for (int button = 0; button < 3; ++button) {
            if (!engine::Input::GetMouseButtonDown(button) || !PointerHitsSelf()) continue;
            const bool overUI = pointerOverUI && pointerOverUI();
            if ((!clickThrough2dUI && overUI) || (notWorkIfTimeScaleIsZero && engine::Time::timeScale() == 0))
                return;  // the whole frame's step ends here, the series timer included
            actions[button]->Invoke();
            if (button == 0 && series_.Click()) DoubleLeftClick.Invoke();
        }
    }
    series_.Tick(clickMaxDelay);
}

}  // namespace ProjectHalcyra
