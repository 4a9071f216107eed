#pragma once
#include "EngineLib/Core/Vector3D.h"

#include <cstdint>

class Collider;

// One contact, seen from side A. The pair tests fill it; the collision manager hands it to the first collider of
// the pair, which delivers it to its own side and then, flipped, to the other side, so that every receiver finds
// its own collider in colliderA. Shapes: 0 AABB, 1 OBB, 2 sphere, 3 capsule, 4 disc, 5 none. Box faces: 0 +Y,
// 1 -Y, 2 -X, 3 +X, 4 -Z, 5 +Z, 6 none.
class CollisionInfo {
public:
    static constexpr std::int32_t kNoShape = 5;
    static constexpr std::int32_t kNoFace = 6;

    Collider *colliderA = nullptr;
    Collider *colliderB = nullptr;
    Vector3D contactPoint;
    bool isTrigger = false;
    Vector3D normal;
    float timeOfImpact = 0.0f; // fraction of the step (or of the segment)
    Vector3D velocityA;
    Vector3D velocityB;
    std::int32_t shapeA = kNoShape;
    std::int32_t shapeB = kNoShape;
    std::int32_t faceA = kNoFace;
    std::int32_t faceB = kNoFace;
    Vector3D positionA;
    Vector3D positionB;
    std::int32_t entryKindA = 2; // oriented-box tests: 1 entered during the step, 2 overlapping from the start
    std::int32_t entryKindB = 2;
    Vector3D sphereCentreA;
    Vector3D sphereCentreB;
    bool aabbBump = false;
    bool obbBump = false;

    CollisionInfo() = default;
    CollisionInfo(const CollisionInfo &) = default;
    CollisionInfo &operator=(const CollisionInfo &) = default;
    virtual ~CollisionInfo() = default;

    // Exchanges the per-side fields; the contact point, trigger flag, normal, time of impact and bump flags stay.
    virtual void Flip();
};
