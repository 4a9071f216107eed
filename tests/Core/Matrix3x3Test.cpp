#include "EngineLib/Core/Matrix3x3.h"
#include "EngineLib/Core/Matrix4x4.h"
#include "tests/support/MathNear.h"

#include <gtest/gtest.h>

#include <cmath>

using testing_support::Near;
using testing_support::operator<<;

TEST(Matrix3x3, ToEulerRoundTripsAnglesInItsRange) {
    // x and z in (-180, 180], y in (-90, 90) away from the poles: the angles come back as they went in.
    const Vector3D cases[] = {{10, 20, 30},  {0, 0, 0},      {-45, 60, 170},   {179, -30, -120},
                              {90, 45, -90}, {-170, -80, 5}, {33, 89.7f, -12}, {0, -89.7f, 0}};
    for (const Vector3D &euler : cases) {
        const Vector3D back = Matrix3x3::ToEuler(Matrix3x3(Matrix4x4::FromEuler(euler)));
        EXPECT_TRUE(Near(back, euler, 2e-2f)) << "angles " << euler;
    }
    EXPECT_TRUE(Near(Matrix3x3::ToEuler(Matrix3x3(Matrix4x4::FromEuler({10, 20, 30}))), {10, 20, 30}, 1e-3f));
}

TEST(Matrix3x3, ToEulerOfAnyRotationRebuildsTheSameMatrix) {
    // Outside the range, or at the poles, the angles differ but name the same rotation.
    const Vector3D cases[] = {{200, 100, -300}, {30, 90, 20},    {30, -90, 20},    {0, 90, 0},
                              {-75, -90, 60},   {12, 89.9f, 40}, {12, -89.9f, 40}, {400, 170, 190}};
    for (const Vector3D &euler : cases) {
        const Matrix4x4 m = Matrix4x4::FromEuler(euler);
        const Vector3D back = Matrix3x3::ToEuler(Matrix3x3(m));
        EXPECT_TRUE(Near(Matrix4x4::FromEuler(back), m, 5e-3f)) << "angles " << euler << " came back as " << back;
    }
}

TEST(Matrix3x3, ToEulerGimbalBranches) {
    struct Case {
        const char *name;
        Vector3D euler;
        Vector3D expected;
    };
    const Case cases[] = {
        // y = -90: m[2][0] = 1, x and z add up.
        {"y = -90", {30, -90, 20}, {50, -90, 0}},
        // y = +90: m[2][0] = -1, x takes x - z.
        {"y = +90", {30, 90, 20}, {10, 90, 0}},
        {"y = +90 alone", {0, 90, 0}, {0, 90, 0}},
        // Within the tolerance of the pole the same branch is taken.
        {"y = 89.9", {30, 89.9f, 20}, {10, 90, 0}},
    };
    for (const Case &c : cases) {
        const Vector3D back = Matrix3x3::ToEuler(Matrix3x3(Matrix4x4::FromEuler(c.euler)));
        EXPECT_TRUE(Near(back, c.expected, 1e-3f)) << c.name << ": " << back;
        EXPECT_EQ(back.z, 0.0f) << c.name;
    }
}

TEST(Matrix3x3, ToEulerOfAHandMadePoleMatrix) {
    // m[2][0] = 1 exactly: y = -90 and z = 0, x from the first row.
    Matrix3x3 m;
    m[0][0] = 0;
    m[0][1] = -1;
    m[0][2] = 0;
    m[1][0] = 0;
    m[1][1] = 0;
    m[1][2] = -1;
    m[2][0] = 1;
    m[2][1] = 0;
    m[2][2] = 0;
    const Vector3D e = Matrix3x3::ToEuler(m);
    EXPECT_NEAR(e.y, -90.0f, 1e-4f);
    EXPECT_EQ(e.z, 0.0f);
    EXPECT_NEAR(e.x, 90.0f, 1e-4f); // atan2(1, 0)
    EXPECT_EQ(Matrix4x4::ToEuler(m), e);
}

TEST(Matrix3x3, ToEulerOfARoundedPoleNeverGivesNaN) {
    // Rounding can push m[2][0] just past +-1, beyond the pole tolerance; asin would return NaN there.
    for (float overshoot : {1.00002f, 1.001f}) {
        for (float sign : {1.0f, -1.0f}) {
            Matrix3x3 m;
            m[0][0] = 0;
            m[0][2] = -sign;
            m[2][2] = 0;
            m[2][0] = sign * overshoot;
            const Vector3D e = Matrix3x3::ToEuler(m);
            EXPECT_FALSE(std::isnan(e.x) || std::isnan(e.y) || std::isnan(e.z)) << e;
            EXPECT_NEAR(e.y, -90.0f * sign, 1e-4f);
            EXPECT_EQ(e.z, 0.0f);
        }
    }
}
