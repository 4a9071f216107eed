/*
 * Builds box face records from eight corners and shifts a face along its normal, with both paths
 * ending in ComputeNormalAndCentre.
 */
#include "EngineLib/Physics/BoxFace.h"

void BoxFace::ComputeNormalAndCentre() {
    normal = (corners[1] - corners[0]).Cross(corners[2] - corners[0]);
    normal.Normalize();
    centre = (corners[0] + corners[2]) * 0.5f;
}

BoxFace BoxFace::OffsetAlongNormal(float distance) const {
    BoxFace moved;
    for (int i = 0; i < 4; ++i) {
        moved.corners[i] = corners[i] + normal * distance;
    }
    // Computed again from the moved corners; the edges are not carried over.
    moved.ComputeNormalAndCentre();
    return moved;
}

Vector3D BoxFace::Corner(const Vector3D &low, const Vector3D &high, int k) {
    // For example, k = 5 has bits 0 and 2 set: (high.x, low.y, high.z).
    return Vector3D((k & 1) ? high.x : low.x, (k & 2) ? high.y : low.y, (k & 4) ? high.z : low.z);
}

void BoxFace::BuildBoxFaces(const Vector3D (&corners)[8], BoxFace (&faces)[6]) {
    for (int i = 0; i < 6; ++i) {
        BoxFace face;
        for (int j = 0; j < 4; ++j) {
            face.corners[j] = corners[kFaceCorners[i][j]];
        }
        face.ComputeNormalAndCentre();
        faces[i] = face;
    }
}
