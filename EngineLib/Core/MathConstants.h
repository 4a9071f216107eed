#pragma once

// The engine's single-precision pi; every degree-to-radian conversion uses it (d * kPi / 180).
constexpr float kPi = 3.1415927f;

constexpr float DegreesToRadians(float degrees) {
    return degrees * kPi / 180.0f;
}
constexpr float RadiansToDegrees(float radians) {
    return radians * 180.0f / kPi;
}
