#pragma once
#include "EngineLib/Core/Vector3D.h"

// One face of a box shape: four corners in order around the face, the normal of the first three corners and the
// midpoint of the diagonal, and the four edges once a test fills them.
struct BoxFace {
    struct Edge {
        Vector3D start;
        Vector3D end;
    };

    Vector3D corners[4];
    Vector3D normal;
    Vector3D centre;
    Edge edges[4];

    // normal = normalize((corner 1 - corner 0) x (corner 2 - corner 0)), centre = (corner 0 + corner 2) / 2.
    void ComputeNormalAndCentre();
    // A copy moved by the distance along the normal, with zero edges.
    BoxFace OffsetAlongNormal(float distance) const;

    // Corner k of the box [low, high]: x from high when bit 0 of k is set, y by bit 1, z by bit 2.
    static Vector3D Corner(const Vector3D &low, const Vector3D &high, int k);
    // The six face records of a box from its eight corners: -Z, +X, +Z, -X, +Y, -Y (for a box its transform does
    // not mirror), corners in the listed order, normals and centres computed, edges zero.
    static void BuildBoxFaces(const Vector3D (&corners)[8], BoxFace (&faces)[6]);

    // The corners of each face record, and the contact record's face number of each record.
    static constexpr int kFaceCorners[6][4] = {{0, 2, 3, 1}, {1, 3, 7, 5}, {4, 5, 7, 6},
                                               {0, 4, 6, 2}, {2, 6, 7, 3}, {0, 1, 5, 4}};
    static constexpr int kContactFace[6] = {4, 3, 5, 2, 0, 1};
};
