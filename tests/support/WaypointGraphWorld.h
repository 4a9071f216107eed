#pragma once
#include "EngineLib/Core/Vector3D.h"
#include "EngineLib/Objects/WaypointGraph.h"

#include <cstdint>
#include <vector>

namespace testing_support {

struct EdgeEnds {
    std::int32_t a = 0;
    std::int32_t b = 0;
    bool flip = false;
};

// A graph of exactly these points and edges (no default elements), made current in place of any earlier one and
// built, as a read graph would be.
WaypointGraph *MakeCurrentGraph(const std::vector<Vector3D> &points, const std::vector<EdgeEnds> &edges,
                                const std::vector<Vector3D> &wallPoints = {},
                                const std::vector<EdgeEnds> &wallEdges = {});

// Deletes the current graph.
void DeleteCurrentGraph();

// The route's node indices in the current graph's waypoints.
std::vector<int> RouteIndices(const std::vector<WaypointNode *> &route);

// True when the route starts at start, ends at goal and joins each node to the next by an edge of the graph.
bool IsEdgeWalk(const std::vector<WaypointNode *> &route, const WaypointNode *start, const WaypointNode *goal);

} // namespace testing_support
