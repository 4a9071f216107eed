/*
 * Sums a body's timed forces for one physics step and turns its recorded contact normals into
 * friction calls on the owning Moveable.
 */
#include "EngineLib/Physics/ForceSet.h"

#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Physics/Moveable.h"

#include <cmath>

std::vector<ForceSet *> ForceSetList;

void ForceSet::Accumulate() {
    summedForce = Vector3D(0.0f, 0.0f, 0.0f);
    const float dt = FixedTimeStep * TimeScale;
    for (int list = 0; list < kSummedLists; ++list) {
        std::vector<TimedForce> &entries = forceLists[list];
        for (auto it = entries.begin(); it != entries.end();) {
            summedForce += it->force;
            if (it->duration >= 0.0f) {
                it->elapsed += dt;
                if (it->elapsed > it->duration) {
                    // erase returns the following entry, so the increment must be skipped or that
                    // entry would miss this step.
                    it = entries.erase(it);
                    continue;
                }
            }
            ++it;
        }
    }
}

namespace {

bool NearlyZero(const Vector3D &v) {
    return std::fabs(v.x) < 1e-5f && std::fabs(v.y) < 1e-5f && std::fabs(v.z) < 1e-5f;
}

} // namespace

void ForceSet::ApplyContactFriction() {
    if (owner == nullptr) {
        return;
    }
    for (const Vector3D &n : contactNormals) {
        Vector3D t1 = n.Cross(Vector3D(1.0f, 0.0f, 0.0f));
        // A normal along X has no cross product with the X axis, so the Y axis supplies the first
        // tangent instead.
        if (NearlyZero(t1)) {
            t1 = n.Cross(Vector3D(0.0f, 1.0f, 0.0f));
        }
        Vector3D t2 = t1.Cross(n);
        t1.Normalize();
        t2.Normalize();
        owner->ApplyFriction(t1 + t2);
    }
}
