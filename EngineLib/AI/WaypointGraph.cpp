/*
 * Defines the graph pointer, null at start, and an empty label-hiding function.
 */
#include "EngineLib/AI/WaypointGraph.h"

WaypointGraph *CurrentWaypointGraph = nullptr;

void WaypointGraph::HideNodeLabels() {}
