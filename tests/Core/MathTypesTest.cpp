/*
 * Pins down the memory layout, default values and arithmetic of the engine's math types. The
 * layout checks run at compile time, so a changed size stops the build before any test runs. The
 * tests then fix the conventions other code relies on: matrices stored row by row, column vectors
 * with the translation in the last column, products that apply the right-hand factor first, and
 * which interpolation clamps. They share no state and mostly use small whole numbers, which floats
 * hold exactly, so results can be compared without a tolerance.
 */
#include "EngineLib/Core/Color.h"
#include "EngineLib/Core/Frustum.h"
#include "EngineLib/Core/Matrix3x3.h"
#include "EngineLib/Core/Matrix4x4.h"
#include "EngineLib/Core/Quaternion.h"
#include "EngineLib/Core/Vector2D.h"
#include "EngineLib/Core/Vector3D.h"

#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>

// The reflection system copies these records by offset and size, so their layout is part of their contract.
static_assert(sizeof(Vector2D) == 8 && std::is_standard_layout_v<Vector2D> && std::is_trivially_copyable_v<Vector2D>);
static_assert(sizeof(Vector3D) == 12 && std::is_standard_layout_v<Vector3D> && std::is_trivially_copyable_v<Vector3D>);
static_assert(sizeof(Quaternion) == 16 && std::is_trivially_copyable_v<Quaternion>);
static_assert(sizeof(Color) == 16 && std::is_standard_layout_v<Color> && std::is_trivially_copyable_v<Color>);
// 64 bytes is sixteen floats with nothing between or after them. A virtual function or an extra
// member would break both the size and the trivial copy.
static_assert(sizeof(Matrix4x4) == 64 && std::is_trivially_copyable_v<Matrix4x4>);
static_assert(sizeof(Matrix3x3) == 36 && std::is_trivially_copyable_v<Matrix3x3>);
// Six planes of four floats each: 6 * 4 * 4 = 96 bytes.
static_assert(sizeof(Frustum) == 96 && std::is_trivially_copyable_v<Frustum>);

TEST(MathTypes, DefaultValues) {
    EXPECT_EQ(Vector2D(), Vector2D(0, 0));
    EXPECT_EQ(Vector3D(), Vector3D(0, 0, 0));
    EXPECT_EQ(Quaternion(), Quaternion(0, 0, 0, 1));
    EXPECT_EQ(Color(), Color(1, 1, 1, 1));
    EXPECT_EQ(Matrix4x4(), Matrix4x4::Identity());
    EXPECT_EQ(Matrix4x4::kIdentity, Matrix4x4::Identity());
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            // Checked against literal numbers, since the comparisons above only hold library
            // results against each other.
            EXPECT_EQ(Matrix4x4::kIdentity[r][c], r == c ? 1.0f : 0.0f);
        }
    }
    const Frustum frustum;
    for (const auto &plane : frustum.planes) {
        for (float value : plane) {
            EXPECT_EQ(value, 0.0f);
        }
    }
}

TEST(MathTypes, MatrixElementsAreStoredRowByRow) {
    Matrix4x4 m;
    for (int i = 0; i < 16; ++i) {
        // Each element holds its own flat index, so a wrong value also tells which element was
        // read.
        m.Data()[i] = static_cast<float>(i);
    }
    EXPECT_EQ(m[1][2], 6.0f);  // element [r][c] is float 4r + c
    EXPECT_EQ(m[3][0], 12.0f); // bottom row starts at float 12
    const Matrix4x4 t = m.Transposed();
    EXPECT_EQ(t[2][1], 6.0f);
    EXPECT_EQ(m[1][2], 6.0f); // the source is unchanged
    EXPECT_EQ(t.Transposed(), m);

    Matrix3x3 block(m);
    // The 3x3 block keeps the row and column of its source: [2][1] is 4 * 2 + 1 = 9. Copying the
    // first nine floats in a run would give 7 here.
    EXPECT_EQ(block[2][1], 9.0f);
    EXPECT_EQ(block[0][2], 2.0f);
}

TEST(MathTypes, TranslationSitsInTheLastColumnAndMovesPoints) {
    const Matrix4x4 move = Matrix4x4::Translation({1, 2, 3});
    EXPECT_EQ(move[0][3], 1.0f);
    EXPECT_EQ(move[1][3], 2.0f);
    EXPECT_EQ(move[2][3], 3.0f);
    EXPECT_EQ(move.TransformPoint({10, 20, 30}), Vector3D(11, 22, 33));
    // Directions ignore the translation; only points are moved.
    EXPECT_EQ(move.TransformDirection({10, 20, 30}), Vector3D(10, 20, 30));
    // Column vectors: (T * S) p scales first, then moves.
    const Matrix4x4 scaleThenMove = move * Matrix4x4::Scaling({2, 2, 2});
    EXPECT_EQ(scaleThenMove.TransformPoint({1, 1, 1}), Vector3D(3, 4, 5));
    // With the factors swapped the point moves first, to (2, 3, 4), and is then doubled. Above, it
    // is doubled to (2, 2, 2) first and then moved.
    EXPECT_EQ((Matrix4x4::Scaling({2, 2, 2}) * move).TransformPoint({1, 1, 1}), Vector3D(4, 6, 8));
}

TEST(MathTypes, MatrixProductIsRowByColumn) {
    Matrix4x4 a;
    Matrix4x4 b;
    for (int i = 0; i < 16; ++i) {
        a.Data()[i] = static_cast<float>(i + 1);
        b.Data()[i] = static_cast<float>(16 - i);
    }
    const Matrix4x4 p = a * b;
    // Row 0 of a is (1, 2, 3, 4); column 0 of b is (16, 12, 8, 4).
    EXPECT_EQ(p[0][0], 1 * 16 + 2 * 12 + 3 * 8 + 4 * 4);
    // Row 2 of a is (9, 10, 11, 12); column 3 of b is (13, 9, 5, 1).
    EXPECT_EQ(p[2][3], 9 * 13 + 10 * 9 + 11 * 5 + 12 * 1);
    EXPECT_EQ(a * Matrix4x4::Identity(), a);
    EXPECT_EQ(Matrix4x4::Identity() * a, a);
}

TEST(MathTypes, VectorOperators) {
    Vector3D v(1, -2, 3);
    v += Vector3D(1, 1, 1);
    EXPECT_EQ(v, Vector3D(2, -1, 4));
    EXPECT_EQ(-v, Vector3D(-2, 1, -4));
    EXPECT_EQ(v * 2.0f, Vector3D(4, -2, 8));
    EXPECT_EQ(v / 2.0f, Vector3D(1, -0.5f, 2));
    // x cross y gives +z; swapping the operands would turn the sign.
    EXPECT_EQ(Vector3D(1, 0, 0).Cross({0, 1, 0}), Vector3D(0, 0, 1));
    EXPECT_EQ(Vector3D(1, 2, 3).Dot({4, -5, 6}), 12.0f);
    EXPECT_FLOAT_EQ(Vector3D(0, 3, 4).Length(), 5.0f);
    EXPECT_EQ(Vector2D(1, 2) + Vector2D(3, 4), Vector2D(4, 6));
}

TEST(MathTypes, VectorLerpIsNotClamped) {
    const Vector3D a(0, 10, -4);
    const Vector3D b(10, 20, 4);
    struct Case {
        float t;
        Vector3D expected;
    };
    // Values of t outside 0 to 1 extrapolate along the line: at t = 2, z is -4 + 2 * 8 = 12.
    const Case cases[] = {{0.0f, a}, {1.0f, b}, {0.5f, {5, 15, 0}}, {2.0f, {20, 30, 12}}, {-1.0f, {-10, 0, -12}}};
    for (const Case &c : cases) {
        EXPECT_EQ(Vector3D::Lerp(a, b, c.t), c.expected) << "t = " << c.t;
    }
}

TEST(MathTypes, ColorLerpClampsItsEnds) {
    const Color a(0, 0.5f, 1, 1);
    const Color b(1, 0.5f, 0, 0);
    struct Case {
        float t;
        Color expected;
    };
    // Unlike the vector version, t is held to 0 to 1, so 7 gives b itself. Alpha is blended like
    // the other channels: 1 falls to 0.75 at t = 0.25.
    const Case cases[] = {{-3.0f, a}, {0.0f, a}, {0.25f, {0.25f, 0.5f, 0.75f, 0.75f}}, {1.0f, b}, {7.0f, b}};
    for (const Case &c : cases) {
        EXPECT_EQ(Color::Lerp(a, b, c.t), c.expected) << "t = " << c.t;
    }
}

TEST(MathTypes, QuaternionProductComposesRotations) {
    // 90 degrees about z, twice, is 180 degrees about z.
    const float h = 0.70710678f;
    const Quaternion quarter(0, 0, h, h);
    const Quaternion half = quarter * quarter;
    // The tolerance is needed because h is a rounded root of one half, so 2 * h * h only comes
    // close to 1.
    EXPECT_NEAR(half.x, 0.0f, 1e-6f);
    EXPECT_NEAR(half.y, 0.0f, 1e-6f);
    EXPECT_NEAR(half.z, 1.0f, 1e-6f);
    EXPECT_NEAR(half.w, 0.0f, 1e-6f);
    EXPECT_EQ(Quaternion() * quarter, quarter);
    // For the same reason w is expected as h * h + h * h and not as a plain 1.
    EXPECT_EQ(quarter * quarter.Conjugate(), Quaternion(0, 0, 0, h * h + h * h));
}
