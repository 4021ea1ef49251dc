/*
 * Turns a pixel position into a world-space ray by undoing projection and view; the overload
 * taking a camera pose builds those two matrices and hands over to the matrix one.
 */
#include "engine/physics/screen_ray.h"

namespace engine {

Ray ScreenPointToRay(Vector2 p, const Matrix4x4& view, const Matrix4x4& projection, const Rect& viewport) {
    // Pixels map to -1..1 across the viewport: with viewport.x 100 and width 800, p.x 300 gives 2
    // * 200 / 800 - 1 = -0.5. A zero size yields 0, the centre, instead of a division by zero.
    float nx = viewport.width != 0 ? 2.0f * (p.x - viewport.x) / viewport.width - 1.0f : 0.0f;
    float ny = viewport.height != 0 ? 2.0f * (p.y - viewport.y) / viewport.height - 1.0f : 0.0f;
    Matrix4x4 inv = (projection * view).inverse();
    Vector3 nearPoint = inv.MultiplyPoint({nx, ny, -1});
    Vector3 farPoint = inv.MultiplyPoint({nx, ny, 1});
    return Ray(nearPoint, farPoint - nearPoint);
}

Ray ScreenPointToRay(Vector2 p, Vector3 cameraPosition, Quaternion cameraRotation, float fieldOfViewY,
                     const Rect& viewport, float nearClip, float farClip) {
    float aspect = viewport.height != 0 ? viewport.width / viewport.height : 1.0f;
    return ScreenPointToRay(p, Matrix4x4::WorldToCamera(cameraPosition, cameraRotation),
                            Matrix4x4::Perspective(fieldOfViewY, aspect, nearClip, farClip), viewport);
}

}  // namespace engine
