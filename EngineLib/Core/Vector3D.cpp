/*
 * Length, normalisation and random directions; both Normalized and RandomDirection go through
 * Normalize and so share its zero-length rule.
 */
#include "EngineLib/Core/Vector3D.h"

#include "Platform/Random.h"

#include <cmath>

float Vector3D::Length() const {
    return std::sqrt(LengthSquared());
}

void Vector3D::Normalize() {
    const float q = LengthSquared();
    // Also true for components so small that their squares underflow to 0.
    if (q == 0.0f) {
        x = y = z = 0.0f;
        return;
    }
    const float length = std::sqrt(q);
    x /= length;
    y /= length;
    z /= length;
}

Vector3D Vector3D::Normalized() const {
    Vector3D copy = *this;
    copy.Normalize();
    return copy;
}

Vector3D Vector3D::RandomDirection() {
    constexpr float kMax = static_cast<float>(platform::kRandMax);
    Vector3D direction;
    // Maps 0 to -1 and kRandMax to 1; separate statements fix the order of the draws.
    direction.x = static_cast<float>(platform::rand()) / kMax * 2.0f - 1.0f;
    direction.y = static_cast<float>(platform::rand()) / kMax * 2.0f - 1.0f;
    direction.z = static_cast<float>(platform::rand()) / kMax * 2.0f - 1.0f;
    direction.Normalize();
    return direction;
}
