#pragma once

// Three floats: positions, directions, scales and Euler angles in degrees.
class Vector3D {
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3D() = default;
    constexpr Vector3D(float xValue, float yValue, float zValue) : x(xValue), y(yValue), z(zValue) {}

    constexpr Vector3D operator+(const Vector3D &o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3D operator-(const Vector3D &o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3D operator-() const { return {-x, -y, -z}; }
    constexpr Vector3D operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3D operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vector3D &operator+=(const Vector3D &o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr Vector3D &operator-=(const Vector3D &o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr Vector3D &operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    constexpr Vector3D &operator/=(float s) {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }
    constexpr bool operator==(const Vector3D &) const = default;

    constexpr float Dot(const Vector3D &o) const { return x * o.x + y * o.y + z * o.z; }
    constexpr Vector3D Cross(const Vector3D &o) const {
        return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
    }
    constexpr float LengthSquared() const { return x * x + y * y + z * z; }
    float Length() const;

    // Divides by the length in place; a vector of length 0 becomes (0, 0, 0).
    void Normalize();
    // A normalised copy, by the same rule.
    Vector3D Normalized() const;

    // A unit vector from three draws of platform::rand() (x, y, z in that order, each r / 32767 * 2 - 1).
    static Vector3D RandomDirection();

    // (1 - t) a + t b per component; t is not clamped.
    static constexpr Vector3D Lerp(const Vector3D &a, const Vector3D &b, float t) {
        return {(1.0f - t) * a.x + t * b.x, (1.0f - t) * a.y + t * b.y, (1.0f - t) * a.z + t * b.z};
    }
};

constexpr Vector3D operator*(float s, const Vector3D &v) {
    return v * s;
}
