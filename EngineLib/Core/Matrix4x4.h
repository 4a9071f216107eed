#pragma once

#include "EngineLib/Core/Vector3D.h"

class Matrix3x3;

// 4x4 float matrix stored row by row (element [r][c] is float 4r + c). Points are column vectors multiplied on the
// right (p' = M p), so the translation sits in [0][3], [1][3], [2][3]. Default-constructed matrices are the identity.
class Matrix4x4 {
public:
    float m[4][4] = {
        {1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}};

    constexpr Matrix4x4() = default;

    static const Matrix4x4 kIdentity;
    static constexpr Matrix4x4 Identity() { return Matrix4x4(); }

    constexpr float *operator[](int row) { return m[row]; }
    constexpr const float *operator[](int row) const { return m[row]; }
    float *Data() { return &m[0][0]; }
    const float *Data() const { return &m[0][0]; }

    constexpr bool operator==(const Matrix4x4 &o) const {
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) {
                if (m[r][c] != o.m[r][c]) {
                    return false;
                }
            }
        }
        return true;
    }

    // Ordinary row-by-column product: (A * B) p = A (B p).
    constexpr Matrix4x4 operator*(const Matrix4x4 &o) const {
        Matrix4x4 result;
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) {
                result.m[r][c] = m[r][0] * o.m[0][c] + m[r][1] * o.m[1][c] + m[r][2] * o.m[2][c] + m[r][3] * o.m[3][c];
            }
        }
        return result;
    }

    constexpr Matrix4x4 Transposed() const {
        Matrix4x4 result;
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) {
                result.m[r][c] = m[c][r];
            }
        }
        return result;
    }

    // M (x, y, z, 1) without the projective divide.
    constexpr Vector3D TransformPoint(const Vector3D &p) const {
        return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
                m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
                m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
    }
    // M (x, y, z, 0): the upper 3x3 block only.
    constexpr Vector3D TransformDirection(const Vector3D &d) const {
        return {m[0][0] * d.x + m[0][1] * d.y + m[0][2] * d.z, m[1][0] * d.x + m[1][1] * d.y + m[1][2] * d.z,
                m[2][0] * d.x + m[2][1] * d.y + m[2][2] * d.z};
    }

    constexpr Vector3D GetTranslation() const { return {m[0][3], m[1][3], m[2][3]}; }
    constexpr void SetTranslation(const Vector3D &t) {
        m[0][3] = t.x;
        m[1][3] = t.y;
        m[2][3] = t.z;
    }

    // Rotation about one axis by an angle in radians: 'x', 'y', or 'z' for any other letter.
    static Matrix4x4 Rotation(float radians, char axis);
    // Rz(z) * Ry(y) * Rx(x) of Euler angles in degrees (x applied first).
    static Matrix4x4 FromEuler(const Vector3D &degrees);
    // Rz(first) * Ry(second) * Rx(third), angles in degrees, in closed form.
    static Matrix4x4 FromEulerAngles(float first, float second, float third);
    // Euler angles in degrees of a rotation given as its 3x3 block (see Matrix3x3::ToEuler).
    static Vector3D ToEuler(const Matrix3x3 &rotation);

    // General inverse by cofactors; a matrix whose determinant is exactly 0 gives the identity.
    void Inverse(Matrix4x4 &result) const;
    Matrix4x4 Inverse() const;
    // Inverse of a matrix made only of a rotation R and a translation t: R transposed, translation -(R^T t).
    void InverseRigid(Matrix4x4 &result) const;
    Matrix4x4 InverseRigid() const;

    // Orthographic projection: x from [left, right] to [-1, 1], y from [bottom, top] to [1, -1] (down on screen),
    // depth 0 at -near and 1 at -far.
    static Matrix4x4 Orthographic(float left, float right, float bottom, float top, float nearPlane, float farPlane);
    // World-to-camera matrix of a camera at position looking along forward; the camera looks along its own -z.
    static Matrix4x4 ViewMatrix(const Vector3D &position, const Vector3D &forward, const Vector3D &up,
                                const Vector3D &right);

    static constexpr Matrix4x4 Translation(const Vector3D &t) {
        Matrix4x4 result;
        result.SetTranslation(t);
        return result;
    }
    static constexpr Matrix4x4 Scaling(const Vector3D &s) {
        Matrix4x4 result;
        result.m[0][0] = s.x;
        result.m[1][1] = s.y;
        result.m[2][2] = s.z;
        return result;
    }
};

inline constexpr Matrix4x4 Matrix4x4::kIdentity{};
