#pragma once

#include "EngineLib/Misc/Vector3D.h"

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
