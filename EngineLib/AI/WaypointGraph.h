#pragma once
#include <vector>

class GameObject;

// The navigation graph of the loaded scene. Stand-in until the navigation subsystem exists: it holds the two lists
// of node-label objects the game state empties; hiding the labels does nothing.
class WaypointGraph {
public:
    std::vector<GameObject *> nodeLabels_;
    std::vector<GameObject *> edgeLabels_;

    static void HideNodeLabels();
};

// The loaded scene's graph, or null.
extern WaypointGraph *CurrentWaypointGraph;
