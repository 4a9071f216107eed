#pragma once

#include "EngineLib/Core/Vector3D.h"

// Rotation as (x, y, z, w), w the scalar part; the default is the identity (0, 0, 0, 1).
class Quaternion {
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float xValue, float yValue, float zValue, float wValue)
        : x(xValue), y(yValue), z(zValue), w(wValue) {}

    constexpr bool operator==(const Quaternion &) const = default;

    constexpr float Dot(const Quaternion &o) const { return x * o.x + y * o.y + z * o.z + w * o.w; }

    // Hamilton product: (a * b) applied to v rotates by b first, then by a.
    constexpr Quaternion operator*(const Quaternion &o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
                w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    constexpr Quaternion Conjugate() const { return {-x, -y, -z, w}; }

    // Rotates a vector by this (unit) quaternion: q v q*.
    Vector3D Rotate(const Vector3D &v) const;

    // Spherical interpolation from q1 (t = 0) to q2 (t = 1) along the shorter arc; the result is normalised.
    static Quaternion Slerp(const Quaternion &q1, const Quaternion &q2, float t);
    // The rotation of Euler angles in degrees (x, y, z): qz * qy * qx, the same rotation as Matrix4x4::FromEuler.
    static Quaternion FromEuler(const Vector3D &degrees);
};
