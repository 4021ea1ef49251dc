/*
 * Builds and applies transforms for column vectors, so in a product the right-hand matrix acts
 * first. Storage is column-major with translation in m[12] to m[14], the layout glm uses too,
 * which lets inverse copy the array across untransposed. A point reaches clip space through
 * WorldToCamera first and then Perspective or Ortho.
 */
#include "engine/math/matrix.h"

#include <cmath>
#include <cstring>

#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace engine {

Matrix4x4 Matrix4x4::Translate(Vector3 t) {
    Matrix4x4 r;
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    return r;
}

Matrix4x4 Matrix4x4::Rotate(Quaternion q) {
    Matrix4x4 r;
    // Expects a unit quaternion; another length would distort the result. Each term multiplies two
    // components, so q and -q give the same matrix.
    float x2 = q.x * 2, y2 = q.y * 2, z2 = q.z * 2;
    float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    r(0, 0) = 1 - (yy + zz); r(0, 1) = xy - wz;       r(0, 2) = xz + wy;
    r(1, 0) = xy + wz;       r(1, 1) = 1 - (xx + zz); r(1, 2) = yz - wx;
    r(2, 0) = xz - wy;       r(2, 1) = yz + wx;       r(2, 2) = 1 - (xx + yy);
    return r;
}

Matrix4x4 Matrix4x4::Scale(Vector3 s) {
    Matrix4x4 r;
    r.m[0] = s.x;
    r.m[5] = s.y;
    r.m[10] = s.z;
    return r;
}

Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion q, Vector3 s) {
    Matrix4x4 r = Rotate(q);
    // Scaling the columns equals Rotate times Scale without a full product: points are scaled,
    // then rotated, then moved.
    for (int row = 0; row < 3; ++row) {
        r(row, 0) *= s.x;
        r(row, 1) *= s.y;
        r(row, 2) *= s.z;
    }
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    return r;
}

Matrix4x4 Matrix4x4::Perspective(float fovYDeg, float aspect, float zNear, float zFar) {
    // Starts from zero because the identity's 1 in the last corner would spoil w = -z.
    Matrix4x4 r = zero();
    float f = 1.0f / std::tan(fovYDeg * Mathf::Deg2Rad * 0.5f);
    r(0, 0) = f / aspect;
    r(1, 1) = f;
    // Maps the near plane to -1 and the far plane to 1 after the divide. With planes 1 and 3 the
    // entries are -2 and -3: z = -3 gives 3 over w = 3, which is 1.
    r(2, 2) = (zFar + zNear) / (zNear - zFar);
    r(2, 3) = 2.0f * zFar * zNear / (zNear - zFar);
    r(3, 2) = -1.0f;
    return r;
}

Matrix4x4 Matrix4x4::Ortho(float l, float rt, float b, float t, float n, float f) {
    // Starting from identity leaves w at 1, so no perspective occurs. Opposite sides must differ,
    // since their differences are divisors.
    Matrix4x4 r;
    r(0, 0) = 2.0f / (rt - l);
    r(1, 1) = 2.0f / (t - b);
    r(2, 2) = -2.0f / (f - n);
    r(0, 3) = -(rt + l) / (rt - l);
    r(1, 3) = -(t + b) / (t - b);
    r(2, 3) = -(f + n) / (f - n);
    return r;
}

Matrix4x4 Matrix4x4::WorldToCamera(Vector3 position, Quaternion rotation) {
    Matrix4x4 flip = Scale({1, 1, -1});
    // The inverse brings the world into camera space before the flip, so a point 5 ahead ends at z
    // = -5.
    return flip * TRS(position, rotation, Vector3::one()).inverse();
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    Matrix4x4 r = zero();
    for (int c = 0; c < 4; ++c)
        for (int rr = 0; rr < 4; ++rr) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += (*this)(rr, k) * o(k, c);
            r(rr, c) = s;
        }
    return r;
}

Vector4 Matrix4x4::operator*(Vector4 v) const {
    Vector4 r;
    for (int row = 0; row < 4; ++row)
        r[row] = (*this)(row, 0) * v.x + (*this)(row, 1) * v.y + (*this)(row, 2) * v.z + (*this)(row, 3) * v.w;
    return r;
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    Vector4 r = (*this) * Vector4(p, 1.0f);
    // With w at zero there is nothing to divide by, so the coordinates pass through as they are.
    float w = r.w != 0.0f ? r.w : 1.0f;
    return {r.x / w, r.y / w, r.z / w};
}

Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
    // Skips the divide, so it suits matrices whose last row is 0, 0, 0, 1, not projections.
    Vector4 r = (*this) * Vector4(p, 1.0f);
    return {r.x, r.y, r.z};
}

Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    // A w of 0 cancels the translation; rotation and scale still apply.
    Vector4 r = (*this) * Vector4(v, 0.0f);
    return {r.x, r.y, r.z};
}

Matrix4x4 Matrix4x4::inverse() const {
    // The matrix must be invertible; one with a zero scale on some axis is not.
    glm::mat4 g = glm::make_mat4(m);
    glm::mat4 inv = glm::inverse(g);
    Matrix4x4 r;
    std::memcpy(r.m, glm::value_ptr(inv), sizeof(r.m));
    return r;
}

Matrix4x4 Matrix4x4::transpose() const {
    Matrix4x4 r;
    for (int c = 0; c < 4; ++c)
        for (int rr = 0; rr < 4; ++rr) r(rr, c) = (*this)(c, rr);
    return r;
}

bool Matrix4x4::operator==(const Matrix4x4& o) const {
    for (int i = 0; i < 16; ++i)
        if (std::fabs(m[i] - o.m[i]) > 1e-5f) return false;
    return true;
}

}  // namespace engine
