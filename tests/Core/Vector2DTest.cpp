/*
 * Turns vectors in place through a table of angles in degrees and checks both the components that
 * result and the length.
 */
#include "EngineLib/Core/Vector2D.h"
#include "tests/support/MathNear.h"

#include <gtest/gtest.h>

#include <cmath>

using testing_support::Near;
using testing_support::operator<<;

TEST(Vector2D, RotateTurnsCounterClockwiseByDegrees) {
    struct Case {
        Vector2D input;
        float degrees;
        Vector2D expected;
    };
    const Case cases[] = {
        {{1, 0}, 90, {0, 1}},  {{1, 0}, -90, {0, -1}}, {{2, 1}, 180, {-2, -1}},
        {{2, 1}, 360, {2, 1}}, {{0, 3}, 90, {-3, 0}},  {{1, 1}, 45, {0, std::sqrt(2.0f)}},
        {{4, -2}, 0, {4, -2}},
    };
    for (const Case &c : cases) {
        Vector2D v = c.input;
        v.Rotate(c.degrees);
        EXPECT_TRUE(Near(v, c.expected)) << c.input << " by " << c.degrees;
        // A turn keeps the length: {1, 1} by 45 becomes {0, 1.414}, and both are about 1.414 long.
        EXPECT_NEAR(v.Length(), c.input.Length(), 1e-5f);
    }
}
