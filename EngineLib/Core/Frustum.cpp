/*
 * Builds six view planes from a combined matrix and scales them to unit normals, so that putting a
 * point into a plane's equation gives its signed distance.
 */
#include "EngineLib/Core/Frustum.h"

#include <cmath>

Frustum Frustum::FromMatrices(const Matrix4x4 &a, const Matrix4x4 &b) {
    const Matrix4x4 m = b * a;
    // Plane i = C3 + sign * C(axis).
    constexpr int kAxis[6] = {0, 0, 1, 1, 2, 2};
    constexpr float kSign[6] = {-1.0f, 1.0f, 1.0f, -1.0f, -1.0f, 1.0f};
    Frustum frustum;
    for (int i = 0; i < 6; ++i) {
        float *plane = frustum.planes[i];
        for (int k = 0; k < 4; ++k) {
            plane[k] = m.m[k][3] + kSign[i] * m.m[k][kAxis[i]];
        }
        const float length = std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
        // A zero normal cannot be scaled; that plane keeps its raw values.
        if (length != 0.0f) {
            for (int k = 0; k < 4; ++k) {
                plane[k] /= length;
            }
        }
    }
    return frustum;
}
