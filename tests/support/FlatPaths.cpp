/*
 * Projects points onto the floor by dropping y and measures there; PathDistance takes the smallest
 * SegmentDistance along a walk, and DoorWaypoints filters the current graph's nodes.
 */
#include "tests/support/FlatPaths.h"

#include "EngineLib/Objects/WaypointGraph.h"

#include <algorithm>
#include <cmath>

namespace testing_support {

Flat FlatOf(const Vector3D &v) {
    return {v.x, v.z};
}

float FlatDistance(Flat a, Flat b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

float SegmentDistance(Flat p, Flat a, Flat b) {
    const float dx = b.x - a.x;
    const float dz = b.z - a.z;
    const float length = dx * dx + dz * dz;
    // Here length is the squared length, so t is a fraction of the segment. For p (5, 4), a (0,
    // 0), b (2, 0), 10 / 4 clamps to 1 and the distance is 5. A zero-length segment measures to a.
    const float t = length > 0.0f ? std::clamp(((p.x - a.x) * dx + (p.z - a.z) * dz) / length, 0.0f, 1.0f) : 0.0f;
    return FlatDistance(p, {a.x + t * dx, a.z + t * dz});
}

float PathDistance(Flat p, const std::vector<Flat> &walked) {
    // Starting from the first point makes a one-point walk work; an empty one has no front.
    float nearest = FlatDistance(p, walked.front());
    for (std::size_t i = 1; i < walked.size(); ++i) {
        nearest = std::min(nearest, SegmentDistance(p, walked[i - 1], walked[i]));
    }
    return nearest;
}

std::vector<Flat> DoorWaypoints(float minX, float maxX, float z) {
    std::vector<Flat> found;
    if (CurrentWaypointGraph != nullptr) {
        for (const WaypointNode &node : CurrentWaypointGraph->waypoints) {
            const Vector3D &p = node.position;
            if (p.x > minX && p.x < maxX && std::abs(p.z - z) < 1.0f) {
                found.push_back(FlatOf(p));
            }
        }
    }
    return found;
}

} // namespace testing_support
