/*
 * A small value type whose operators work component by component and can be used in constant
 * expressions; Length and Rotate are defined out of line.
 */
#pragma once

// Two floats: screen positions, editor node positions, 2D directions.
class Vector2D {
public:
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2D() = default;
    constexpr Vector2D(float xValue, float yValue) : x(xValue), y(yValue) {}

    constexpr Vector2D operator+(const Vector2D &o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2D operator-(const Vector2D &o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2D operator-() const { return {-x, -y}; }
    constexpr Vector2D operator*(float s) const { return {x * s, y * s}; }
    // The divisor is not checked: zero gives infinities or NaN.
    constexpr Vector2D operator/(float s) const { return {x / s, y / s}; }
    constexpr Vector2D &operator+=(const Vector2D &o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vector2D &operator-=(const Vector2D &o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vector2D &operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    // Compares exactly, without a tolerance; a vector with a NaN component is unequal even to
    // itself.
    constexpr bool operator==(const Vector2D &) const = default;

    // Zero for perpendicular vectors; (3, 4) with itself gives 25, the square of its length 5.
    constexpr float Dot(const Vector2D &o) const { return x * o.x + y * o.y; }
    float Length() const;

    // Rotates in place by an angle in degrees, counter-clockwise for positive angles.
    void Rotate(float degrees);
};

constexpr Vector2D operator*(float s, const Vector2D &v) {
    return v * s;
}
