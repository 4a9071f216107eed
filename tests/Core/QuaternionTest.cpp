#include "EngineLib/Core/Quaternion.h"
#include "EngineLib/Core/MathConstants.h"
#include "EngineLib/Core/Matrix4x4.h"
#include "EngineLib/Core/RandomEngine.h"
#include "tests/support/MathNear.h"

#include <gtest/gtest.h>

#include <cmath>

using testing_support::Near;
using testing_support::operator<<;

namespace {

// Rotation by an angle in degrees about a unit axis.
Quaternion AxisAngle(Vector3D axis, float degrees) {
    const float half = DegreesToRadians(degrees) * 0.5f;
    const float s = std::sin(half);
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
}

// Angle in degrees between the rotations of two unit quaternions (q and -q are the same rotation).
float RotationAngleBetween(const Quaternion &a, const Quaternion &b) {
    const float d = std::fmin(1.0f, std::fabs(a.Dot(b)));
    return RadiansToDegrees(2.0f * std::acos(d));
}

} // namespace

TEST(Quaternion, SlerpLimits) {
    const Quaternion identity;
    const Quaternion quarterZ = AxisAngle({0, 0, 1}, 90);
    const Quaternion unit = Quaternion(1, 2, 3, 4);
    const float n = std::sqrt(unit.Dot(unit));
    const Quaternion normalised(1 / n, 2 / n, 3 / n, 4 / n);
    struct Case {
        const char *name;
        Quaternion q1;
        Quaternion q2;
        float t;
        Quaternion expected;
    };
    const Case cases[] = {
        {"t = 0 gives the first", identity, quarterZ, 0.0f, identity},
        {"t = 1 gives the second", identity, quarterZ, 1.0f, quarterZ},
        {"halfway is half the turn", identity, quarterZ, 0.5f, AxisAngle({0, 0, 1}, 45)},
        {"equal quaternions give the first", quarterZ, quarterZ, 0.7f, quarterZ},
        {"equal unit quaternions give the first", normalised, normalised, 0.3f, normalised},
        {"a dot product of -1 is the same rotation", quarterZ,
         Quaternion(-quarterZ.x, -quarterZ.y, -quarterZ.z, -quarterZ.w), 0.5f, quarterZ},
    };
    for (const Case &c : cases) {
        EXPECT_TRUE(Near(Quaternion::Slerp(c.q1, c.q2, c.t), c.expected)) << c.name;
    }
    // A dot product of exactly 1 returns the first argument bit for bit.
    EXPECT_EQ(Quaternion::Slerp(identity, identity, 0.5f), identity);
}

TEST(Quaternion, SlerpTurnsAtConstantSpeed) {
    const Quaternion from = AxisAngle({0, 1, 0}, 10);
    const Quaternion to = AxisAngle({0, 1, 0}, 130);
    for (float t : {0.1f, 0.25f, 0.5f, 0.8f}) {
        const Quaternion q = Quaternion::Slerp(from, to, t);
        EXPECT_NEAR(RotationAngleBetween(q, from), 120.0f * t, 1e-3f) << "t = " << t;
        EXPECT_NEAR(q.Dot(q), 1.0f, 1e-5f);
    }
}

TEST(Quaternion, SlerpTakesTheShorterArcWhenTheDotProductIsNegative) {
    // -q is the same rotation as q; the blend must run over the 60 degrees between the rotations, at constant
    // speed, not over the 300 degrees the other way round.
    const Quaternion from;
    const Quaternion sixty = AxisAngle({1, 0, 0}, 60);
    const Quaternion negated(-sixty.x, -sixty.y, -sixty.z, -sixty.w);
    for (float t : {0.25f, 0.5f, 0.75f}) {
        const Quaternion viaNegated = Quaternion::Slerp(from, negated, t);
        EXPECT_NEAR(RotationAngleBetween(viaNegated, from), 60.0f * t, 1e-3f) << "t = " << t;
        EXPECT_NEAR(RotationAngleBetween(viaNegated, Quaternion::Slerp(from, sixty, t)), 0.0f, 1e-2f) << "t = " << t;
    }
}

TEST(Quaternion, SlerpOfCloseRotationsBlendsLinearlyAndRenormalises) {
    // A 2-degree turn: the dot product cos(1 degree) is above 0.999.
    const Quaternion from;
    const Quaternion close = AxisAngle({1, 0, 0}, 2);
    ASSERT_GT(from.Dot(close), 0.999f);
    const float t = 0.3f;
    Quaternion blend(0.7f * from.x + t * close.x, 0.7f * from.y + t * close.y, 0.7f * from.z + t * close.z,
                     0.7f * from.w + t * close.w);
    const float length = std::sqrt(blend.Dot(blend));
    blend = {blend.x / length, blend.y / length, blend.z / length, blend.w / length};
    EXPECT_TRUE(Near(Quaternion::Slerp(from, close, t), blend, 1e-6f));

    // The same two rotations with the second given as its negation: still a small turn, never a flip through
    // the opposite rotation.
    const Quaternion negated(-close.x, -close.y, -close.z, -close.w);
    ASSERT_LT(from.Dot(negated), -0.999f);
    for (float s : {0.25f, 0.5f, 0.75f}) {
        const Quaternion q = Quaternion::Slerp(from, negated, s);
        EXPECT_NEAR(q.Dot(q), 1.0f, 1e-5f);
        EXPECT_NEAR(RotationAngleBetween(q, from), 2.0f * s, 1e-2f) << "t = " << s;
    }
}

TEST(Quaternion, SlerpToAZeroQuaternionGivesZeroNotNaN) {
    const Quaternion zero(0, 0, 0, 0);
    EXPECT_EQ(Quaternion::Slerp(Quaternion(), zero, 1.0f), zero);
}

TEST(Quaternion, FromEulerAgreesWithTheMatrixOnManyVectors) {
    RandomEngine engine;
    auto angle = [&engine] { return engine.Uniform() * 720.0f - 360.0f; };
    for (int i = 0; i < 500; ++i) {
        const Vector3D euler(angle(), angle(), angle());
        const Quaternion q = Quaternion::FromEuler(euler);
        ASSERT_NEAR(q.Dot(q), 1.0f, 1e-5f) << euler;
        const Matrix4x4 m = Matrix4x4::FromEuler(euler);
        const Vector3D v(engine.Uniform() * 20 - 10, engine.Uniform() * 20 - 10, engine.Uniform() * 20 - 10);
        ASSERT_TRUE(Near(q.Rotate(v), m.TransformDirection(v), 1e-4f)) << "angles " << euler << ", vector " << v;
    }
}

TEST(Quaternion, FromEulerAppliesXFirstThenYThenZ) {
    // x = 90 takes the y axis to z; z = 90 leaves z where it is. The other order would give -x.
    const Quaternion q = Quaternion::FromEuler({90, 0, 90});
    EXPECT_TRUE(Near(q.Rotate({0, 1, 0}), {0, 0, 1}));
    // The product of the single-axis quaternions in the order z * y * x.
    const Vector3D e(25, -40, 75);
    const Quaternion product = AxisAngle({0, 0, 1}, e.z) * AxisAngle({0, 1, 0}, e.y) * AxisAngle({1, 0, 0}, e.x);
    EXPECT_TRUE(Near(Quaternion::FromEuler(e), product));
}
