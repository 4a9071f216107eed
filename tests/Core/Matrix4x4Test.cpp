/*
 * Checks matrix builders and inverses against results worked out by hand, mostly by sending points
 * through a matrix and comparing where they land. The expected values fix the conventions callers
 * rely on: offsets sit in the fourth column, the right factor of a product acts first, and turns
 * are right-handed. Calculated entries are generally compared within a tolerance, entries that
 * should be plain constants or copies exactly. The tests share no state, so their order does not
 * matter.
 */
#include "EngineLib/Core/Matrix4x4.h"
#include "EngineLib/Core/MathConstants.h"
#include "tests/support/MathNear.h"

#include <gtest/gtest.h>

using testing_support::Near;
using testing_support::operator<<;

namespace {

// Values go into the matrix storage in the order written, so callers pass sixteen, row after row.
// The count is not checked here.
Matrix4x4 FromRows(std::initializer_list<float> values) {
    Matrix4x4 m;
    int i = 0;
    for (float v : values) {
        m.Data()[i++] = v;
    }
    return m;
}

} // namespace

TEST(Matrix4x4, RotationTurnsEachAxisRightHanded) {
    struct Case {
        char axis;
        Vector3D input;
        Vector3D expected;
    };
    const Case cases[] = {
        {'x', {0, 1, 0}, {0, 0, 1}}, {'y', {0, 0, 1}, {1, 0, 0}}, {'z', {1, 0, 0}, {0, 1, 0}},
        {'Z', {1, 0, 0}, {0, 1, 0}}, {'q', {1, 0, 0}, {0, 1, 0}}, // any other letter is z
    };
    for (const Case &c : cases) {
        // Rotation takes radians, unlike FromEuler below, which takes degrees.
        const Matrix4x4 r = Matrix4x4::Rotation(kPi / 2, c.axis);
        EXPECT_TRUE(Near(r.TransformPoint(c.input), c.expected)) << "axis " << c.axis;
        EXPECT_EQ(r.GetTranslation(), Vector3D(0, 0, 0));
        EXPECT_EQ(r[3][0], 0.0f);
        EXPECT_EQ(r[3][3], 1.0f);
    }
}

TEST(Matrix4x4, FromEulerAppliesXFirstThenYThenZ) {
    // x = 90 takes y to z, then z = 90 leaves z alone; the opposite order would give -x.
    EXPECT_TRUE(Near(Matrix4x4::FromEuler({90, 0, 90}).TransformDirection({0, 1, 0}), {0, 0, 1}));
    // y = 90 takes z to x, then z = 90 takes x to y.
    EXPECT_TRUE(Near(Matrix4x4::FromEuler({0, 90, 90}).TransformDirection({0, 0, 1}), {0, 1, 0}));
    // Exact comparison works because the sine and cosine of zero are exactly 0 and 1.
    EXPECT_EQ(Matrix4x4::FromEuler({0, 0, 0}), Matrix4x4::Identity());
}

TEST(Matrix4x4, FromEulerAnglesInZYXOrderMatchesFromEuler) {
    // Includes y at 90 and -90, where the x and z turns share an axis, and angles beyond a half or
    // full turn. Matrices are compared, not angles, since different angles can give the same
    // rotation.
    const Vector3D cases[] = {{10, 20, 30}, {-45, 60, 170}, {90, 90, 90}, {0, -90, 33}, {359, 181, -720}};
    for (const Vector3D &e : cases) {
        // The arguments run z, y, x, the reverse of the vector's order.
        const Matrix4x4 closed = Matrix4x4::FromEulerAngles(e.z, e.y, e.x);
        EXPECT_TRUE(Near(closed, Matrix4x4::FromEuler(e), 1e-5f)) << "angles " << e;
        EXPECT_EQ(closed.GetTranslation(), Vector3D(0, 0, 0));
        EXPECT_EQ(closed[3][3], 1.0f);
    }
}

TEST(Matrix4x4, InverseUndoesInvertibleMatrices) {
    const Matrix4x4 cases[] = {
        Matrix4x4::Translation({1, -2, 3}) * Matrix4x4::FromEuler({10, 20, 30}) * Matrix4x4::Scaling({2, 0.5f, 3}),
        FromRows({2, 0, 0, 4, 0, 4, 0, -8, 0, 0, 8, 16, 0, 0, 0, 1}),
        FromRows({1, 2, 3, 4, 0, 1, 4, 2, 5, 6, 0, 1, 1, 0, 2, 1}),
        // A projective bottom row.
        FromRows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, -0.2f, 0, 0, -1, 0}),
    };
    for (const Matrix4x4 &m : cases) {
        const Matrix4x4 inverse = m.Inverse();
        // Both products are checked, so a wrong result cannot pass by matching on one side only.
        EXPECT_TRUE(Near(m * inverse, Matrix4x4::Identity(), 1e-5f)) << m;
        EXPECT_TRUE(Near(inverse * m, Matrix4x4::Identity(), 1e-5f)) << m;
        Matrix4x4 inPlace = m;
        inPlace.Inverse(inPlace); // the result may be the source
        EXPECT_TRUE(Near(inPlace, inverse, 1e-6f));
    }
    // The first row means x' = 2x + 4, so going back gives x = 0.5x' - 2. The offset is divided by
    // the scale as well as negated.
    EXPECT_TRUE(Near(FromRows({2, 0, 0, 4, 0, 4, 0, -8, 0, 0, 8, 16, 0, 0, 0, 1}).Inverse(),
                     FromRows({0.5f, 0, 0, -2, 0, 0.25f, 0, 2, 0, 0, 0.125f, -2, 0, 0, 0, 1})));
}

TEST(Matrix4x4, InverseOfASingularMatrixIsTheIdentity) {
    const Matrix4x4 cases[] = {
        FromRows({1, 2, 3, 4, 0, 0, 0, 0, 5, 6, 7, 8, 9, 1, 2, 3}), // a zero row
        FromRows({0, 2, 3, 4, 0, 6, 7, 8, 0, 1, 2, 3, 0, 0, 0, 1}), // a zero column
        FromRows({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
        FromRows({1, 2, 3, 4, 1, 2, 3, 4, 0, 1, 0, 0, 0, 0, 1, 0}), // two equal rows
        Matrix4x4::Scaling({1, 0, 1}),
    };
    for (const Matrix4x4 &m : cases) {
        // Filled with nines so that an Inverse that returned without writing its result would fail
        // here.
        Matrix4x4 result = FromRows({9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9});
        m.Inverse(result);
        EXPECT_EQ(result, Matrix4x4::Identity()) << m;
    }
}

// The shortcut holds only for rotation plus translation; with scaling, the transpose would no
// longer undo the upper 3x3 part.
TEST(Matrix4x4, InverseRigidTransposesTheRotationAndMovesBack) {
    const Matrix4x4 rigid = Matrix4x4::Translation({4, -5, 6}) * Matrix4x4::FromEuler({-30, 45, 120});
    const Matrix4x4 inverse = rigid.InverseRigid();
    EXPECT_TRUE(Near(inverse, rigid.Inverse(), 1e-5f));
    EXPECT_TRUE(Near(inverse * rigid, Matrix4x4::Identity(), 1e-5f));
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            // Exact, because transposing only copies entries and does no arithmetic.
            EXPECT_EQ(inverse[r][c], rigid[c][r]);
        }
    }
    EXPECT_EQ(inverse[3][0], 0.0f);
    EXPECT_EQ(inverse[3][1], 0.0f);
    EXPECT_EQ(inverse[3][2], 0.0f);
    EXPECT_EQ(inverse[3][3], 1.0f);
    EXPECT_TRUE(Near(inverse.TransformPoint({4, -5, 6}), {0, 0, 0}, 1e-5f));
}

// Near and far are distances along minus z, and depth runs from 0 to 1. For 0.1 and 100, depth is
// (z + 0.1) / (0.1 - 100): z = -0.1 gives 0, z = -50.05 gives 0.5 and z = -100 gives 1.
TEST(Matrix4x4, OrthographicMapsTheBoxToClipSpaceWithYDown) {
    struct Case {
        const char *name;
        float l, r, b, t, n, f;
        Vector3D point;
        Vector3D expected;
    };
    const Case cases[] = {
        {"renderer box, left bottom near", -100, 100, -100, 100, 0.1f, 100, {-100, -100, -0.1f}, {-1, 1, 0}},
        {"renderer box, right top far", -100, 100, -100, 100, 0.1f, 100, {100, 100, -100}, {1, -1, 1}},
        {"renderer box, centre", -100, 100, -100, 100, 0.1f, 100, {0, 0, -50.05f}, {0, 0, 0.5f}},
        {"screen box, top left", 0, 800, 600, 0, -1, 1, {0, 0, 1}, {-1, -1, 0}},
        {"screen box, bottom right", 0, 800, 600, 0, -1, 1, {800, 600, -1}, {1, 1, 1}},
    };
    for (const Case &c : cases) {
        const Matrix4x4 p = Matrix4x4::Orthographic(c.l, c.r, c.b, c.t, c.n, c.f);
        EXPECT_TRUE(Near(p.TransformPoint(c.point), c.expected, 1e-5f)) << c.name;
        EXPECT_EQ(p[3][3], 1.0f) << c.name;
        EXPECT_EQ(p[3][2], 0.0f) << c.name;
    }
    const Matrix4x4 p = Matrix4x4::Orthographic(-100, 100, -100, 100, 0.1f, 100);
    // The width of 200 maps onto the range -1 to 1, so the factor is 2 / 200; y has the same size
    // with its sign flipped.
    EXPECT_FLOAT_EQ(p[0][0], 0.01f);
    EXPECT_FLOAT_EQ(p[1][1], -0.01f);
    EXPECT_FLOAT_EQ(p[2][2], 1.0f / (0.1f - 100.0f));
    EXPECT_FLOAT_EQ(p[2][3], 0.1f / (0.1f - 100.0f));
}

TEST(Matrix4x4, ViewMatrixPutsTheCameraAtTheOriginLookingDownMinusZ) {
    // A camera at (1, 2, 3) looking along +x, up +y, so its right is +z.
    const Vector3D position(1, 2, 3);
    const Vector3D forward(1, 0, 0);
    const Vector3D up(0, 1, 0);
    const Vector3D right(0, 0, 1);
    // The caller supplies all three axes, with right last. They are perpendicular unit vectors
    // here, so camera coordinates are dot products with right, up and minus forward.
    const Matrix4x4 view = Matrix4x4::ViewMatrix(position, forward, up, right);
    struct Case {
        Vector3D world;
        Vector3D camera;
    };
    const Case cases[] = {
        {position, {0, 0, 0}},          {position + forward * 5, {0, 0, -5}}, {position + right * 2, {2, 0, 0}},
        {position + up * 3, {0, 3, 0}}, {position - forward + up, {0, 1, 1}},
    };
    for (const Case &c : cases) {
        // The last case lies (-1, 1, 0) from the camera: 0 along right, 1 along up and 1 behind,
        // hence (0, 1, 1).
        EXPECT_TRUE(Near(view.TransformPoint(c.world), c.camera, 1e-5f)) << c.world;
    }
    // Its general inverse is the camera-to-world matrix again (the mouse ray goes this way).
    const Matrix4x4 cameraToWorld = view.Inverse();
    EXPECT_TRUE(Near(cameraToWorld.TransformPoint({0, 0, -5}), position + forward * 5, 1e-5f));
    // The camera sits at the origin of its own space, so the offset of the way back is its world
    // position.
    EXPECT_TRUE(Near(cameraToWorld.GetTranslation(), position, 1e-5f));
}
