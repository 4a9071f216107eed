#pragma once
#include "EngineLib/Properties/WaypointNode.h"

#include <vector>

namespace testing_support {

// What a search does to a neighbour that is already open when it is met again: nothing, or take the smaller g
// (with its f and the expanded node as parent) when the new g is strictly smaller. Closed nodes keep theirs.
enum class ReMetRule { Keep, LowerWithParent };

// The path search written out as plainly as it can be: open and closed as insertion-ordered linked lists, the
// smallest f found by a scan that moves only to a strictly smaller value, membership by scanning both lists, the
// goal taken the moment it is seen among the neighbours. Costs and parents live in the nodes. Quadratic; a
// reference for the engine's search, not a replacement.
std::vector<WaypointNode *> ListScanFindPath(WaypointNode *start, WaypointNode *goal, ReMetRule rule);

} // namespace testing_support
