#include "EngineLib/Core/Matrix3x3.h"

#include "EngineLib/Core/MathConstants.h"

#include <cmath>

Vector3D Matrix3x3::ToEuler(const Matrix3x3 &m) {
    // m[2][0] = -sin(y). A value that overshoots +-1 by rounding is taken as the gimbal case it is next to, so that
    // asin never sees an argument outside [-1, 1].
    constexpr float kTolerance = 1e-5f;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    if (std::fabs(1.0f - m.m[2][0]) < kTolerance || m.m[2][0] > 1.0f) {
        x = std::atan2(-m.m[0][1], -m.m[0][2]);
        y = -kPi / 2.0f;
    } else if (std::fabs(-1.0f - m.m[2][0]) < kTolerance || m.m[2][0] < -1.0f) {
        x = std::atan2(m.m[0][1], m.m[0][2]);
        y = kPi / 2.0f;
    } else {
        y = -std::asin(m.m[2][0]);
        const float c = std::cos(y);
        x = std::atan2(m.m[2][1] / c, m.m[2][2] / c);
        z = std::atan2(m.m[1][0] / c, m.m[0][0] / c);
    }
    return {RadiansToDegrees(x), RadiansToDegrees(y), RadiansToDegrees(z)};
}
