#pragma once
// Rays from a camera through a screen point (pixels, origin lower left), for
// picking and editor tools. The ray starts on the near plane. The Camera
// component's ScreenPointToRay and ViewportPointToRay call the first one.

#include "engine/math/geometry.h"
#include "engine/math/matrix.h"
#include "engine/math/quaternion.h"

namespace engine {

// view: Matrix4x4::WorldToCamera of the camera; projection: GL clip space
// (Matrix4x4::Perspective or Ortho); viewport: the camera's pixel rect.
Ray ScreenPointToRay(Vector2 screenPoint, const Matrix4x4& view, const Matrix4x4& projection, const Rect& viewport);

// A perspective camera at a world pose with a vertical field of view in degrees.
Ray ScreenPointToRay(Vector2 screenPoint, Vector3 cameraPosition, Quaternion cameraRotation, float fieldOfViewY,
                     const Rect& viewport, float nearClip = 0.3f, float farClip = 1000.0f);

}  // namespace engine
