/*
 * Builds waypoint graphs from plain positions and index pairs, and checks routes over them. The
 * graph lives in the global CurrentWaypointGraph, which MakeCurrentGraph replaces and
 * DeleteCurrentGraph empties; RouteIndices reads it, so a route must be converted while its own
 * graph is still current.
 */
#include "tests/support/WaypointGraphWorld.h"

#include "EngineLib/Core/MemoryPool.h"

#include <algorithm>

namespace testing_support {

WaypointGraph *MakeCurrentGraph(const std::vector<Vector3D> &points, const std::vector<EdgeEnds> &edges,
                                const std::vector<Vector3D> &wallPoints, const std::vector<EdgeEnds> &wallEdges) {
    auto *graph = MemoryPool::New<WaypointGraph>("");
    const auto fill = [](std::vector<WaypointNode> &nodes, const std::vector<Vector3D> &positions) {
        nodes.clear();
        for (const Vector3D &position : positions) {
            WaypointNode node;
            node.position = position;
            nodes.push_back(node);
        }
    };
    const auto link = [](std::vector<WaypointEdge> &list, const std::vector<EdgeEnds> &ends) {
        list.clear();
        for (const EdgeEnds &pair : ends) {
            WaypointEdge edge;
            // The ends are indices into the matching node list: waypoints for edges, wall
            // waypoints for wallEdges.
            edge.nodeA = pair.a;
            edge.nodeB = pair.b;
            edge.flip = pair.flip;
            list.push_back(edge);
        }
    };
    fill(graph->waypoints, points);
    link(graph->waypointEdges, edges);
    fill(graph->wallWaypoints, wallPoints);
    link(graph->wallEdges, wallEdges);
    // Frees the previous graph, so node pointers and routes taken from it are invalid from here
    // on.
    MemoryPool::Delete(CurrentWaypointGraph);
    CurrentWaypointGraph = graph;
    // Build comes last, once all nodes and edges are in place.
    graph->Build();
    return graph;
}

void DeleteCurrentGraph() {
    MemoryPool::Delete(CurrentWaypointGraph);
    CurrentWaypointGraph = nullptr;
}

std::vector<int> RouteIndices(const std::vector<WaypointNode *> &route) {
    std::vector<int> indices;
    for (const WaypointNode *node : route) {
        // Pointer subtraction gives the index: a node at data() + 3 yields 3. It is defined only
        // for nodes inside waypoints, not for wall nodes.
        indices.push_back(static_cast<int>(node - CurrentWaypointGraph->waypoints.data()));
    }
    return indices;
}

// Compares nodes by address. An empty route fails, and a route of one node passes only when start
// and goal are that node.
bool IsEdgeWalk(const std::vector<WaypointNode *> &route, const WaypointNode *start, const WaypointNode *goal) {
    if (route.empty() || route.front() != start || route.back() != goal) {
        return false;
    }
    // Writing i + 1 < size() avoids subtracting from an unsigned size.
    for (std::size_t i = 0; i + 1 < route.size(); ++i) {
        const auto &next = route[i]->neighbours;
        const WaypointNode *to = route[i + 1];
        // Each step must follow a link listed on the node being left, so direction counts.
        if (std::none_of(next.begin(), next.end(), [to](const WaypointNode::Neighbour &n) { return n.node == to; })) {
            return false;
        }
    }
    return true;
}

} // namespace testing_support
