#pragma once

// Six planes (a, b, c, d); a point p lies on the inner side of a plane when a p.x + b p.y + c p.z + d >= 0.
class Frustum {
public:
    float planes[6][4] = {};

    constexpr Frustum() = default;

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
