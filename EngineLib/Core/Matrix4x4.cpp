/*
 * Builds rotation, projection and view matrices and inverts them, for column vectors multiplied on
 * the right. The builders start from a default identity and write just the elements that differ,
 * so untouched rows and columns keep their 0s and 1s. The inverses that return a matrix wrap the
 * ones that fill a reference, and the view matrix is the rigid inverse of a camera placed in the
 * world. Nothing is shared between calls. Angles are in radians for the single-axis rotation and
 * in degrees for the Euler functions.
 */
#include "EngineLib/Core/Matrix4x4.h"

#include "EngineLib/Core/MathConstants.h"
#include "EngineLib/Core/Matrix3x3.h"

#include <cmath>

// Positive angles turn x towards y, y towards z and z towards x: 90 degrees about 'z' takes (1, 0,
// 0) to (0, 1, 0). The sign of s is therefore mirrored in the 'y' case.
Matrix4x4 Matrix4x4::Rotation(float radians, char axis) {
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    Matrix4x4 r;
    if (axis == 'x') {
        r.m[1][1] = c;
        r.m[1][2] = -s;
        r.m[2][1] = s;
        r.m[2][2] = c;
    } else if (axis == 'y') {
        r.m[0][0] = c;
        r.m[0][2] = s;
        r.m[2][0] = -s;
        r.m[2][2] = c;
    } else {
        r.m[0][0] = c;
        r.m[0][1] = -s;
        r.m[1][0] = s;
        r.m[1][1] = c;
    }
    return r;
}

Matrix4x4 Matrix4x4::FromEuler(const Vector3D &degrees) {
    return (Rotation(DegreesToRadians(degrees.z), 'z') * Rotation(DegreesToRadians(degrees.y), 'y')) *
           Rotation(DegreesToRadians(degrees.x), 'x');
}

// The arguments run z, y, x, the reverse of the vector's order in FromEuler: FromEuler({10, 20,
// 30}) matches FromEulerAngles(30, 20, 10) up to rounding.
Matrix4x4 Matrix4x4::FromEulerAngles(float first, float second, float third) {
    const float a1 = DegreesToRadians(first);
    const float a2 = DegreesToRadians(second);
    const float a3 = DegreesToRadians(third);
    const float c1 = std::cos(a1);
    const float s1 = std::sin(a1);
    const float c2 = std::cos(a2);
    const float s2 = std::sin(a2);
    const float c3 = std::cos(a3);
    const float s3 = std::sin(a3);
    Matrix4x4 r;
    r.m[0][0] = c2 * c1;
    r.m[0][1] = s2 * c1 * s3 - s1 * c3;
    r.m[0][2] = s2 * c1 * c3 + s3 * s1;
    r.m[1][0] = s1 * c2;
    r.m[1][1] = s2 * s1 * s3 + c3 * c1;
    r.m[1][2] = s2 * s1 * c3 - s3 * c1;
    // ToEuler recovers the y angle from this element, so its sign must stay in step with
    // Matrix3x3::ToEuler.
    r.m[2][0] = -s2;
    r.m[2][1] = s3 * c2;
    r.m[2][2] = c3 * c2;
    return r;
}

Vector3D Matrix4x4::ToEuler(const Matrix3x3 &rotation) {
    return Matrix3x3::ToEuler(rotation);
}

// The cofactors are gathered in a local array and result is written last, so result may be this
// matrix itself.
void Matrix4x4::Inverse(Matrix4x4 &result) const {
    const float *a = Data();
    float inv[16];
    // inv holds the cofactors already transposed: inv[4], at [1][0], belongs to a[1], at [0][1].
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] -
              a[8] * a[2] * a[5];

    // Expansion along the first row, reusing its four cofactors. For a diagonal of 2, 4, 5, 1,
    // inv[0] is 20 and the determinant 40, so element [0][0] becomes 20 / 40 = 0.5.
    const float determinant = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    // Only an exact 0 is caught; a determinant merely close to 0 goes on and gives very large
    // elements.
    if (determinant == 0.0f) {
        result = Identity();
        return;
    }
    const float scale = 1.0f / determinant;
    for (int i = 0; i < 16; ++i) {
        result.Data()[i] = inv[i] * scale;
    }
}

Matrix4x4 Matrix4x4::Inverse() const {
    Matrix4x4 result;
    Inverse(result);
    return result;
}

// Valid only for orthonormal axes: a scale of 2 would stay 2 in the transpose instead of becoming
// 0.5. The bottom row is taken as 0, 0, 0, 1 without being read.
void Matrix4x4::InverseRigid(Matrix4x4 &result) const {
    Matrix4x4 inverse;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            inverse.m[r][c] = m[c][r];
        }
    }
    const Vector3D t = GetTranslation();
    // The rotation block must be transposed before this step. With 90 degrees about z and t = (1,
    // 0, 0), the transpose gives (0, -1, 0), so the new translation is (0, 1, 0).
    inverse.SetTranslation(-inverse.TransformDirection(t));
    result = inverse;
}

Matrix4x4 Matrix4x4::InverseRigid() const {
    Matrix4x4 result;
    InverseRigid(result);
    return result;
}

// Each pair of bounds must differ, since their difference is a divisor.
Matrix4x4 Matrix4x4::Orthographic(float left, float right, float bottom, float top, float nearPlane, float farPlane) {
    Matrix4x4 r;
    r.m[0][0] = 2.0f / (right - left);
    r.m[0][3] = -(right + left) / (right - left);
    // Dividing by bottom - top flips y: with bottom 600 and top 0, y = 600 maps to 1 and y = 0 to
    // -1.
    r.m[1][1] = 2.0f / (bottom - top);
    r.m[1][3] = -(bottom + top) / (bottom - top);
    // With near 1 and far 11 both depth elements are -0.1, so z = -1 gives 0 and z = -11 gives 1.
    r.m[2][2] = 1.0f / (nearPlane - farPlane);
    r.m[2][3] = nearPlane / (nearPlane - farPlane);
    return r;
}

Matrix4x4 Matrix4x4::ViewMatrix(const Vector3D &position, const Vector3D &forward, const Vector3D &up,
                                const Vector3D &right) {
    Matrix4x4 cameraToWorld;
    // The camera's axes in world space become the columns. They must be unit length and
    // perpendicular, as nothing here normalises them and InverseRigid relies on it. Negating
    // forward puts a point 5 units ahead at (0, 0, -5).
    const Vector3D columns[3] = {right, up, -forward};
    for (int c = 0; c < 3; ++c) {
        cameraToWorld.m[0][c] = columns[c].x;
        cameraToWorld.m[1][c] = columns[c].y;
        cameraToWorld.m[2][c] = columns[c].z;
    }
    cameraToWorld.SetTranslation(position);
    return cameraToWorld.InverseRigid();
}
