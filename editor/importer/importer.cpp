/*
 * Registers the object tester's types with the engine under their field names, and gives the
 * preview camera its starting angles and its reaction to regained focus.
 */
#include "editor/importer/importer.h"

#include "engine/core/transform.h"

namespace Tavrel::ObjectTester {

YUVO_REGISTER(Tavrel::ObjectTester::ObjectTesterWindow) {}
YUVO_REGISTER(Tavrel::ObjectTester::MaterialInspectorComponent) {}
YUVO_REGISTER(Tavrel::ObjectTester::PreviewCameraController) {
    type.Field("targetCamera", &PreviewCameraController::targetCamera)
        .Field("ObjectTesterWindow", &PreviewCameraController::objectTesterWindow)
        .Field("lookSpeedH", &PreviewCameraController::lookSpeedH)
        .Field("lookSpeedV", &PreviewCameraController::lookSpeedV)
        .Field("dragSpeed", &PreviewCameraController::dragSpeed)
        .Field("zoomSpeed", &PreviewCameraController::zoomSpeed)
        .Field("buttonForSlow", &PreviewCameraController::buttonForSlow)
        .Field("yaw", &PreviewCameraController::yaw)
        .Field("pitch", &PreviewCameraController::pitch);
}

// Start calls this, so a yaw or pitch set in a scene is replaced by the object's own rotation: the
// x angle becomes pitch, the y angle yaw.
void PreviewCameraController::Initialize() {
    const engine::Vector3 angles = transform()->eulerAngles();
    pitch = angles.x;
    yaw = angles.y;
}

void PreviewCameraController::OnApplicationFocus(bool focused) {
    if (focused) engine::Input::ResetInputAxes();
}

}  // namespace Tavrel::ObjectTester
