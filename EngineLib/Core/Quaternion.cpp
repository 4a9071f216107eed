#include "EngineLib/Core/Quaternion.h"

#include "EngineLib/Core/MathConstants.h"

#include <cmath>

Vector3D Quaternion::Rotate(const Vector3D &v) const {
    // v + 2w (u x v) + 2 u x (u x v), u the vector part.
    const Vector3D u(x, y, z);
    const Vector3D t = u.Cross(v) * 2.0f;
    return v + t * w + u.Cross(t);
}

Quaternion Quaternion::Slerp(const Quaternion &q1, const Quaternion &q2, float t) {
    const float d = q1.Dot(q2);
    const float absD = std::fabs(d);
    if (absD >= 1.0f) {
        return q1;
    }
    float w1 = 1.0f - t;
    float w2 = t;
    if (absD <= 0.999f) {
        // q2 and -q2 are the same rotation; with d < 0 the arc to -q2 is the shorter one, and its angle is acos(-d).
        const float theta = std::acos(absD);
        const float sinTheta = std::sin(theta);
        w1 = std::sin((1.0f - t) * theta) / sinTheta;
        w2 = std::sin(t * theta) / sinTheta;
    }
    if (d < 0.0f) {
        w2 = -w2;
    }
    Quaternion r(w1 * q1.x + w2 * q2.x, w1 * q1.y + w2 * q2.y, w1 * q1.z + w2 * q2.z, w1 * q1.w + w2 * q2.w);
    const float length = std::sqrt(r.Dot(r));
    if (length == 0.0f) {
        return {0.0f, 0.0f, 0.0f, 0.0f};
    }
    return {r.x / length, r.y / length, r.z / length, r.w / length};
}

Quaternion Quaternion::FromEuler(const Vector3D &degrees) {
    const float hx = DegreesToRadians(degrees.x) * 0.5f;
    const float hy = DegreesToRadians(degrees.y) * 0.5f;
    const float hz = DegreesToRadians(degrees.z) * 0.5f;
    const float cx = std::cos(hx);
    const float sx = std::sin(hx);
    const float cy = std::cos(hy);
    const float sy = std::sin(hy);
    const float cz = std::cos(hz);
    const float sz = std::sin(hz);
    return {cy * cz * sx - sy * sz * cx, sy * cz * cx + cy * sz * sx, cy * sz * cx - sy * cz * sx,
            sy * sz * sx + cy * cz * cx};
}
