#pragma once

#include "EngineLib/Core/Matrix4x4.h"

// Six planes (a, b, c, d); a point p lies on the inner side of a plane when a p.x + b p.y + c p.z + d >= 0.
class Frustum {
public:
    float planes[6][4] = {};

    constexpr Frustum() = default;

    // The planes of M = b * a, taken from M's columns Cj: C3 - C0, C3 + C0, C3 + C1, C3 - C1, C3 - C2, C3 + C2, each
    // divided by the length of its (a, b, c) unless that is 0. The renderer passes the transposed projection and
    // view matrices, so the columns of M are the rows of projection * view.
    static Frustum FromMatrices(const Matrix4x4 &a, const Matrix4x4 &b);

    constexpr bool operator==(const Frustum &o) const {
        for (int i = 0; i < 6; ++i) {
            for (int j = 0; j < 4; ++j) {
                if (planes[i][j] != o.planes[i][j]) {
                    return false;
                }
            }
        }
        return true;
    }
};
