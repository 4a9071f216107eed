#pragma once

#include "EngineLib/Core/Matrix4x4.h"

// 3x3 float matrix stored row by row (element [r][c] is float 3r + c); holds a rotation for conversion to Euler angles.
class Matrix3x3 {
public:
    float m[3][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};

    constexpr Matrix3x3() = default;
    // The upper-left 3x3 block of a 4x4 matrix.
    constexpr explicit Matrix3x3(const Matrix4x4 &source) {
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                m[r][c] = source.m[r][c];
            }
        }
    }

    constexpr float *operator[](int row) { return m[row]; }
    constexpr const float *operator[](int row) const { return m[row]; }

    // Euler angles in degrees (x, y, z) of a rotation m = Rz(z) * Ry(y) * Rx(x). At y = +-90 degrees x and z turn
    // about the same axis; the whole turn is then given to x and z is 0.
    static Vector3D ToEuler(const Matrix3x3 &m);

    constexpr bool operator==(const Matrix3x3 &o) const {
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                if (m[r][c] != o.m[r][c]) {
                    return false;
                }
            }
        }
        return true;
    }
};
