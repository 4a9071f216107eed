/*
 * Finds a path by best-first search over waypoint nodes, keeping its costs and parent links in the
 * nodes themselves. Each round expands the cheapest open node, and the first sight of the goal
 * ends the search.
 */
#include "tests/support/ListScanPathSearch.h"

#include "EngineLib/Objects/WaypointGraph.h"

#include <algorithm>
#include <list>

namespace testing_support {

std::vector<WaypointNode *> ListScanFindPath(WaypointNode *start, WaypointNode *goal, ReMetRule rule) {
    start->gCost = 0.0f;
    start->hCost = WaypointGraph::Distance(start->position, goal->position);
    start->fCost = start->hCost + start->gCost;
    start->parent = nullptr;
    std::list<WaypointNode *> open{start};
    std::list<WaypointNode *> closed;
    std::vector<WaypointNode *> result;
    const auto contains = [](const std::list<WaypointNode *> &list, const WaypointNode *node) {
        return std::find(list.begin(), list.end(), node) != list.end();
    };
    while (!open.empty()) {
        auto best = open.begin();
        for (auto it = open.begin(); it != open.end(); ++it) {
            // On equal f the node opened earlier wins, which fixes the order of expansion.
            if ((*it)->fCost < (*best)->fCost) {
                best = it;
            }
        }
        WaypointNode *t = *best;
        open.erase(best);
        for (const WaypointNode::Neighbour &neighbour : t->neighbours) {
            WaypointNode *v = neighbour.node;
            // Taken before the push below, so a node opened just now is not treated as met again.
            const bool wasOpen = contains(open, v);
            const bool opened = !wasOpen && !contains(closed, v);
            if (opened) {
                open.push_back(v);
                v->parent = t;
            }
            if (v == goal) {
                for (WaypointNode *node = goal; node != nullptr; node = node->parent) {
                    // Parents lead from goal to start; inserting at the front puts the start
                    // first.
                    result.insert(result.begin(), node);
                }
                return result;
            }
            if (opened) {
                v->gCost = t->gCost + neighbour.cost;
                v->hCost = WaypointGraph::Distance(v->position, goal->position);
                v->fCost = v->gCost + v->hCost;
            } else if (wasOpen && rule == ReMetRule::LowerWithParent) {
                // With t at g 2 and a link of 1, a neighbour at 4 drops to 3. Its h stays, being a
                // distance to the same goal.
                const float g = t->gCost + neighbour.cost;
                if (g < v->gCost) {
                    v->gCost = g;
                    v->fCost = v->gCost + v->hCost;
                    v->parent = t;
                }
            }
        }
        closed.push_back(t);
    }
    // Empty when the open list runs out before the goal is seen.
    return result;
}

} // namespace testing_support
