#pragma once
// Walks on the floor seen from above: points by x and z, the distance from a point to a walked path, and the
// waypoints of the current scene's graph that stand in a door gap. The combat level's tests measure with them how
// the enemies went round the walls.
#include "EngineLib/Core/Vector3D.h"

#include <vector>

namespace testing_support {

// A horizontal point.
struct Flat {
    float x = 0.0f;
    float z = 0.0f;
};

Flat FlatOf(const Vector3D &v);
float FlatDistance(Flat a, Flat b);
// The distance from p to the segment ab.
float SegmentDistance(Flat p, Flat a, Flat b);
// The distance from p to the nearest point of the walk, a polyline through the points walked (at least one).
float PathDistance(Flat p, const std::vector<Flat> &walked);
// The waypoints of the current scene's graph in a door gap of a wall across z: x strictly between the gap's ends,
// z within a unit of the wall's.
std::vector<Flat> DoorWaypoints(float minX, float maxX, float z);

} // namespace testing_support
