#pragma once
#include "EngineLib/Core/Vector3D.h"

#include <vector>

class GameObject;

// A node of a waypoint graph. Only the position is stored in files; the rest is the graph's run-time state: the
// node's label object, the path search's costs and parent, and the neighbour list the graph builds.
struct WaypointNode {
    struct Neighbour {
        float cost = 0.0f;
        WaypointNode *node = nullptr;

        bool operator==(const Neighbour &) const = default;
    };

    Vector3D position{};
    GameObject *label = nullptr;
    float gCost = 0.0f;
    float hCost = 0.0f;
    float fCost = 0.0f;
    WaypointNode *parent = nullptr;
    std::vector<Neighbour> neighbours;

    bool operator==(const WaypointNode &) const = default;
};
