#pragma once
// The UI on screen, through the renderer: every frame's draw lists go to the
// 2D canvas as an overlay after the cameras (world-space canvases projected
// through their camera, the main camera by default), screen-space canvases
// follow the renderer's frame size, and world-space canvases are hit
// through the main camera. Set up when the engine library loads.

#include "engine/ui/draw_list.h"
#include "engine/ui/rect_transform.h"

namespace engine {
class Camera;
}

namespace engine::ui {

// A renderer camera as the UI sees one.
class CameraAdapter : public ICanvasCamera {
public:
    explicit CameraAdapter(const Camera* c = nullptr) : camera(c) {}
    Ray ScreenPointToRay(Vector2 screenPoint) const override;
    Vector3 WorldToScreenPoint(Vector3 world) const override;
    const Camera* camera;
};

// Order of the UI among the renderer's overlays.
inline constexpr int kUIOverlayOrder = 1000;

// Draws every canvas (the overlay; the 2D canvas must be open).
void DrawCanvases();
// Draws one list; a world-space list needs the camera it is seen through.
void DrawList(const UIDrawList& list, const ICanvasCamera* worldCamera);

}  // namespace engine::ui
