/*
 * Length and in-place rotation of the 2D vector.
 */
#include "EngineLib/Core/Vector2D.h"

#include "EngineLib/Core/MathConstants.h"

#include <cmath>

float Vector2D::Length() const {
    return std::sqrt(x * x + y * y);
}

void Vector2D::Rotate(float degrees) {
    const float radians = DegreesToRadians(degrees);
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    // Both results need the old x and y: (1, 0) turned by 90 degrees gives about (0, 1).
    const float rotatedX = x * c - y * s;
    const float rotatedY = x * s + y * c;
    x = rotatedX;
    y = rotatedY;
}
