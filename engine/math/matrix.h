#pragma once
// 4x4 matrices, column-major as OpenGL stores them: m[column * 4 + row].

#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace engine {

struct Matrix4x4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Matrix4x4 identity() { return {}; }
    static Matrix4x4 zero() {
        Matrix4x4 r;
        for (float& v : r.m) v = 0;
        return r;
    }
    static Matrix4x4 Translate(Vector3 t);
    static Matrix4x4 Rotate(Quaternion q);
    static Matrix4x4 Scale(Vector3 s);
    static Matrix4x4 TRS(Vector3 t, Quaternion q, Vector3 s);
    // OpenGL clip space (-1..1 depth); the eye looks down -Z of view space.
    static Matrix4x4 Perspective(float fovYDeg, float aspect, float zNear, float zFar);
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
    // View matrix of a camera at position/rotation in engine space (+Z forward):
    // flips Z so that the GL eye looks down -Z.
    static Matrix4x4 WorldToCamera(Vector3 position, Quaternion rotation);

    float operator()(int row, int col) const { return m[col * 4 + row]; }
    float& operator()(int row, int col) { return m[col * 4 + row]; }
    Matrix4x4 operator*(const Matrix4x4& o) const;
    Vector4 operator*(Vector4 v) const;
    Vector3 MultiplyPoint(Vector3 p) const;   // with perspective divide
    Vector3 MultiplyPoint3x4(Vector3 p) const;
    Vector3 MultiplyVector(Vector3 v) const;
    Matrix4x4 inverse() const;
    Matrix4x4 transpose() const;
    Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }
    bool operator==(const Matrix4x4& o) const;
};

}  // namespace engine
