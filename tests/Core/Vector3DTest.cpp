#include "EngineLib/Core/Vector3D.h"
#include "Platform/Random.h"
#include "tests/support/MathNear.h"

#include <gtest/gtest.h>

#include <cmath>

using testing_support::Near;
using testing_support::operator<<;

TEST(Vector3D, NormalizeDividesByTheLengthAndLeavesZeroAtZero) {
    struct Case {
        Vector3D input;
        Vector3D expected;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{0, 3, 4}, {0, 0.6f, 0.8f}},
        {{-5, 0, 0}, {-1, 0, 0}},
        {{2, -2, 1}, {2.0f / 3, -2.0f / 3, 1.0f / 3}},
        // The squared length underflows to exactly 0: treated as the zero vector, never a division by 0.
        {{1e-30f, 0, 0}, {0, 0, 0}},
        // A tiny but representable squared length still normalises.
        {{1e-20f, 0, 0}, {1, 0, 0}},
    };
    for (const Case &c : cases) {
        Vector3D v = c.input;
        v.Normalize();
        EXPECT_TRUE(Near(v, c.expected)) << "input " << c.input;
        EXPECT_TRUE(Near(c.input.Normalized(), c.expected)) << "input " << c.input;
    }
}

TEST(Vector3D, RandomDirectionUsesThreeRunTimeDrawsInOrder) {
    // The generator's first three values after srand(1) are 41, 18467 and 6334.
    platform::srand(1);
    const Vector3D direction = Vector3D::RandomDirection();
    Vector3D expected(41.0f / 32767 * 2 - 1, 18467.0f / 32767 * 2 - 1, 6334.0f / 32767 * 2 - 1);
    expected.Normalize();
    EXPECT_TRUE(Near(direction, expected));
    EXPECT_EQ(platform::rand(), 26500); // exactly three draws were taken
}

TEST(Vector3D, RandomDirectionsAreUnitVectorsInEveryOctant) {
    platform::srand(77);
    bool octants[8] = {};
    for (int i = 0; i < 2000; ++i) {
        const Vector3D d = Vector3D::RandomDirection();
        ASSERT_NEAR(d.Length(), 1.0f, 1e-5f) << d;
        octants[(d.x > 0 ? 1 : 0) | (d.y > 0 ? 2 : 0) | (d.z > 0 ? 4 : 0)] = true;
    }
    for (int o = 0; o < 8; ++o) {
        EXPECT_TRUE(octants[o]) << "octant " << o;
    }
}
