#pragma once
#include "EngineLib/Core/Vector3D.h"

#include <cstdint>

// An edge of a waypoint graph: two node indices, and for wall edges the side that faces the walkable area and the
// wall's normal (straight up until the graph computes it).
struct WaypointEdge {
    std::int32_t nodeA = 0;
    std::int32_t nodeB = 0;
    float extra = 0.0f; // carried in copies only; never stored in files
    bool flip = false;
    Vector3D normal{0.0f, 1.0f, 0.0f};

    bool operator==(const WaypointEdge &) const = default;
};
