/*
 * Lets a test compare vectors, quaternions, colours and matrices in one assertion. Each Near
 * overload presents its two values as flat float arrays and passes them to NearFloats, which stops
 * at the first element out of tolerance. The failure text then prints both whole values through
 * the stream operators defined here.
 */
#pragma once

#include "EngineLib/Core/Color.h"
#include "EngineLib/Core/Matrix4x4.h"
#include "EngineLib/Core/Quaternion.h"
#include "EngineLib/Core/Vector2D.h"
#include "EngineLib/Core/Vector3D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

// Component-wise comparisons within a tolerance, with the values printed on failure.
namespace testing_support {

inline std::ostream &operator<<(std::ostream &out, const Vector2D &v) {
    return out << "(" << v.x << ", " << v.y << ")";
}
inline std::ostream &operator<<(std::ostream &out, const Vector3D &v) {
    return out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
inline std::ostream &operator<<(std::ostream &out, const Quaternion &q) {
    return out << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}
inline std::ostream &operator<<(std::ostream &out, const Color &c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}
// Each row starts with a line break, so the matrix stands on lines of its own below the words
// "got" and "expected".
inline std::ostream &operator<<(std::ostream &out, const Matrix4x4 &m) {
    for (int r = 0; r < 4; ++r) {
        out << "\n  [" << m[r][0] << ", " << m[r][1] << ", " << m[r][2] << ", " << m[r][3] << "]";
    }
    return out;
}

// T is used only to print the values; the comparison reads a and e, which must each hold at least
// count floats.
template <typename T>
::testing::AssertionResult NearFloats(const T &actual, const T &expected, const float *a, const float *e, int count,
                                      float tolerance) {
    for (int i = 0; i < count; ++i) {
        // The negated test makes a NaN fail, since any comparison with NaN is false. Two equal
        // infinities fail too, because their difference is NaN.
        if (!(std::fabs(a[i] - e[i]) <= tolerance)) {
            return ::testing::AssertionFailure() << "got " << actual << ", expected " << expected << " (element " << i
                                                 << ", tolerance " << tolerance << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult Near(const Vector2D &a, const Vector2D &e, float tolerance = 1e-5f) {
    const float av[] = {a.x, a.y};
    const float ev[] = {e.x, e.y};
    return NearFloats(a, e, av, ev, 2, tolerance);
}
inline ::testing::AssertionResult Near(const Vector3D &a, const Vector3D &e, float tolerance = 1e-5f) {
    const float av[] = {a.x, a.y, a.z};
    const float ev[] = {e.x, e.y, e.z};
    return NearFloats(a, e, av, ev, 3, tolerance);
}
// The signs count: q and -q are the same rotation but do not compare as near.
inline ::testing::AssertionResult Near(const Quaternion &a, const Quaternion &e, float tolerance = 1e-5f) {
    const float av[] = {a.x, a.y, a.z, a.w};
    const float ev[] = {e.x, e.y, e.z, e.w};
    return NearFloats(a, e, av, ev, 4, tolerance);
}
inline ::testing::AssertionResult Near(const Color &a, const Color &e, float tolerance = 1e-5f) {
    const float av[] = {a.r, a.g, a.b, a.a};
    const float ev[] = {e.r, e.g, e.b, e.a};
    return NearFloats(a, e, av, ev, 4, tolerance);
}
// Data() must give 16 floats in a row; the element number in a failure is an index into that
// array.
inline ::testing::AssertionResult Near(const Matrix4x4 &a, const Matrix4x4 &e, float tolerance = 1e-5f) {
    return NearFloats(a, e, a.Data(), e.Data(), 16, tolerance);
}

} // namespace testing_support
