/*
 * Swaps each A field with its B twin, so a second flip undoes the first; a new per-side field
 * needs its swap here.
 */
#include "EngineLib/Physics/CollisionInfo.h"

#include <utility>

void CollisionInfo::Flip() {
    std::swap(colliderA, colliderB);
    std::swap(velocityA, velocityB);
    std::swap(shapeA, shapeB);
    std::swap(faceA, faceB);
    std::swap(positionA, positionB);
    std::swap(entryKindA, entryKindB);
    std::swap(sphereCentreA, sphereCentreB);
}
