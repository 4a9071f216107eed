/*
 * Checks how six view planes are extracted from a pair of matrices, using hand-computed planes,
 * points on either side of them and a degenerate matrix. The expected values rest on one
 * convention: a plane is four floats, normal then constant, and the inner side is where the plane
 * expression is not negative. Argument order and transposition matter, so the tests pin both down.
 */
#include "EngineLib/Core/Frustum.h"
#include "tests/support/MathNear.h"

#include <gtest/gtest.h>

#include <cmath>

using testing_support::operator<<;

namespace {

// With a unit normal this is the signed distance in world units: plane (-1, 0, 0, 110) gives 1 for
// a point at x = 109 and -1 at x = 111.
float Side(const float *plane, const Vector3D &p) {
    return plane[0] * p.x + plane[1] * p.y + plane[2] * p.z + plane[3];
}

// One negative side is enough to reject a point; a point exactly on a plane gives 0 and counts as
// inside.
bool Inside(const Frustum &frustum, const Vector3D &p) {
    for (const auto &plane : frustum.planes) {
        if (Side(plane, p) < 0.0f) {
            return false;
        }
    }
    return true;
}

} // namespace

TEST(Frustum, PlanesOfAnOrthographicCameraFromTransposedMatrices) {
    // The renderer's box seen from a camera at (10, 0, 0) looking down -z.
    const Matrix4x4 projection = Matrix4x4::Orthographic(-100, 100, -100, 100, 0.1f, 100);
    const Matrix4x4 view = Matrix4x4::ViewMatrix({10, 0, 0}, {0, 0, -1}, {0, 1, 0}, {1, 0, 0});
    const Frustum frustum = Frustum::FromMatrices(projection.Transposed(), view.Transposed());
    // The camera's x = 10 shifts the -100..100 width to -90..110. The last plane lies behind the
    // camera, because depth -1 is reached at z = 99.8, so (0, 0, 101) fails by about 1.2.
    const float expected[6][4] = {
        {-1, 0, 0, 110},  // x <= 110
        {1, 0, 0, 90},    // x >= -90
        {0, -1, 0, 100},  // y <= 100
        {0, 1, 0, 100},   // y >= -100
        {0, 0, 1, 100},   // z >= -100: the far plane
        {0, 0, -1, 99.8f} // clip depth >= -1
    };
    for (int i = 0; i < 6; ++i) {
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(frustum.planes[i][k], expected[i][k], 1e-3f) << "plane " << i << " value " << k;
        }
        const float *p = frustum.planes[i];
        EXPECT_NEAR(std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]), 1.0f, 1e-6f);
    }
    struct Case {
        Vector3D point;
        bool inside;
    };
    const Case cases[] = {
        {{10, 0, -50}, true},   {{109, 99, -99}, true},  {{111, 0, -50}, false}, {{-91, 0, -50}, false},
        {{0, 101, -50}, false}, {{0, -101, -50}, false}, {{0, 0, -101}, false},  {{0, 0, 101}, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Inside(frustum, c.point), c.inside) << c.point;
    }
}

TEST(Frustum, ProductTakesTheSecondArgumentTimesTheFirst) {
    const Matrix4x4 a = Matrix4x4::Scaling({0.5f, 0.5f, 0.5f});
    const Matrix4x4 b = Matrix4x4::Translation({0, 0, 3});
    // M = b * a has column 3 = (0, 0, 3, 1) and column 0 = (0.5, 0, 0, 0): plane 0 is (-0.5, 0, 3, 1) normalised.
    const Frustum frustum = Frustum::FromMatrices(a, b);
    // Only the normal (-0.5, 0, 3) enters the length; the constant 1 is divided by it but not
    // counted in it.
    const float length = std::sqrt(0.25f + 9.0f);
    EXPECT_FLOAT_EQ(frustum.planes[0][0], -0.5f / length);
    EXPECT_FLOAT_EQ(frustum.planes[0][2], 3.0f / length);
    EXPECT_FLOAT_EQ(frustum.planes[0][3], 1.0f / length);
    // a * b would give column 3 = (0, 0, 1.5, 1).
    EXPECT_NE(Frustum::FromMatrices(b, a), frustum);

    Frustum copy;
    copy = frustum;
    EXPECT_EQ(copy, frustum);
}

TEST(Frustum, PlanesWithoutADirectionAreLeftUndivided) {
    Matrix4x4 zero;
    for (int i = 0; i < 16; ++i) {
        zero.Data()[i] = 0.0f;
    }
    // Each plane becomes (0, 0, 0, 2), whose normal has length 0. Dividing by that length would
    // turn the values into infinities or NaN, so the constant must come back as exactly 2.
    zero[3][3] = 2.0f;
    const Frustum frustum = Frustum::FromMatrices(zero, Matrix4x4::Identity());
    for (const auto &plane : frustum.planes) {
        EXPECT_EQ(plane[0], 0.0f);
        EXPECT_EQ(plane[1], 0.0f);
        EXPECT_EQ(plane[2], 0.0f);
        EXPECT_EQ(plane[3], 2.0f);
    }
}
