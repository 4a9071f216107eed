// The waypoint graph's queries on the current graph: whether a straight line crosses a wall, the nearest visible
// waypoint, and the path search, checked against a plain list-scan search on many seeded graphs.
#include "EngineLib/Objects/WaypointGraph.h"
#include "tests/support/CountingAllocator.h"
#include "tests/support/ListScanPathSearch.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaypointGraphWorld.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <queue>
#include <random>
#include <string>
#include <vector>

namespace {

using testing_support::EdgeEnds;
using testing_support::ListScanFindPath;
using testing_support::MakeCurrentGraph;
using testing_support::ReMetRule;
using testing_support::RouteIndices;

class WaypointGraphQuery : public testing_support::ObjectWorld {
protected:
    void TearDown() override {
        testing_support::DeleteCurrentGraph();
        ObjectWorld::TearDown();
    }

    // Waypoint i of the current graph.
    static WaypointNode *Node(int i) { return &CurrentWaypointGraph->waypoints[static_cast<std::size_t>(i)]; }
};

// One wall from (-1, 0, 0) to (1, 0, 0): its normal faces -z, so the plane z = 0 splits the world.
void OneWall() {
    MakeCurrentGraph({{0.0f, 0.0f, 5.0f}}, {}, {{-1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}}, {{0, 1, false}});
}

void NoWalls() {
    MakeCurrentGraph({{0.0f, 0.0f, 5.0f}}, {}, {{-1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}}, {});
}

// A new graph's default wall edge (0, 0) on its one wall point, placed on the segments below.
void ZeroLengthWall() {
    MakeCurrentGraph({{0.0f, 0.0f, 5.0f}}, {}, {{0.0f, 0.0f, 0.0f}}, {{0, 0, false}});
}

// The fixture's only wall edge names wall point 7 of a graph that has one.
void BadEdgesFile() {
    std::ifstream in(std::string(std::getenv("LUMENWICK_FIXTURES")) + "/assets/static/BadEdges.wpg");
    ASSERT_TRUE(in.is_open());
    ASSERT_NE(WaypointGraph::ReadFile(in), nullptr);
}

void NoGraph() {
    testing_support::DeleteCurrentGraph();
}

TEST_F(WaypointGraphQuery, IsBlockedTellsWhetherTheSegmentCrossesAWall) {
    struct Case {
        const char *name;
        void (*graph)();
        Vector3D from;
        Vector3D to;
        bool blocked;
    };
    const Case cases[] = {
        {"crossing the wall", OneWall, {0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, 1.0f}, true},
        {"crossing the other way", OneWall, {0.3f, 2.0f, 1.0f}, {-0.2f, 0.0f, -1.0f}, true},
        {"ending before the wall", OneWall, {0.0f, 0.0f, -2.0f}, {0.0f, 0.0f, -0.5f}, false},
        {"beside the wall's end", OneWall, {2.0f, 0.0f, -1.0f}, {2.0f, 0.0f, 1.0f}, false},
        {"along the wall's line", OneWall, {-3.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 0.0f}, false},
        // sA exactly 0 counts as the negative side, like sB here: beside.
        {"through the wall's end, B negative", OneWall, {-1.0f, 0.0f, -1.0f}, {-1.0f, 0.0f, 1.0f}, false},
        // Reversed, sB is positive: the ends differ, and the points lie on both sides of the plane.
        {"through the wall's end, B positive", OneWall, {-1.0f, 0.0f, 1.0f}, {-1.0f, 0.0f, -1.0f}, true},
        // dFrom exactly 0 counts as behind (negative), like a point on the wall's back.
        {"from on the plane, to behind", OneWall, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, false},
        {"from on the plane, to in front", OneWall, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}, true},
        {"no wall edges", NoWalls, {0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, 1.0f}, false},
        {"the zero-length default edge", ZeroLengthWall, {0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, 1.0f}, false},
        {"a wall edge naming a missing point", BadEdgesFile, {0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, 1.0f}, false},
        {"no current graph", NoGraph, {0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, 1.0f}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.graph();
        EXPECT_EQ(WaypointGraph::IsBlocked(c.from, c.to), c.blocked);
        if (CurrentWaypointGraph != nullptr && !CurrentWaypointGraph->waypoints.empty()) {
            // A node stands for its position.
            WaypointNode target;
            target.position = c.to;
            EXPECT_EQ(WaypointGraph::IsBlocked(c.from, target), c.blocked);
        }
    }
}

// The out-of-range wall edge is passed over by the query, keeps its upward normal, and the graph stays current.
TEST_F(WaypointGraphQuery, AWallEdgeNamingAMissingPointKeepsTheGraphAndItsNormal) {
    BadEdgesFile();
    ASSERT_NE(CurrentWaypointGraph, nullptr);
    ASSERT_EQ(CurrentWaypointGraph->wallEdges.size(), 1u);
    const WaypointEdge &edge = CurrentWaypointGraph->wallEdges[0];
    EXPECT_EQ(edge.nodeB, 7);
    EXPECT_EQ(edge.normal, (Vector3D{0.0f, 1.0f, 0.0f}));
    EXPECT_FALSE(WaypointGraph::IsBlocked({5.0f, 0.0f, -5.0f}, {-5.0f, 0.0f, 5.0f}));
    EXPECT_EQ(CurrentWaypointGraph->waypoints.size(), 2u);
}

TEST_F(WaypointGraphQuery, FindNearestVisibleNodeSkipsHiddenNodesAndPrefersTheFirstOfEquals) {
    const std::vector<Vector3D> wall = {{-1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}};
    const std::vector<EdgeEnds> wallEdge = {{0, 1, false}};
    struct Case {
        const char *name;
        std::vector<Vector3D> points;
        bool walls;
        Vector3D from;
        int expected; // -1: none
    };
    const Case cases[] = {
        {"a near node behind the wall, a far one in view",
         {{0.0f, 0.0f, 0.5f}, {0.0f, 0.0f, -9.0f}, {3.0f, 0.0f, 8.0f}},
         true,
         {0.0f, 0.0f, -0.5f},
         1},
        {"the nearest in view, not the first in view",
         {{0.0f, 0.0f, -6.0f}, {0.0f, 0.0f, -2.0f}, {0.0f, 0.0f, 0.2f}},
         true,
         {0.0f, 0.0f, -0.5f},
         1},
        {"equal distances: the first", {{1.0f, 0.0f, -3.0f}, {-1.0f, 0.0f, -3.0f}}, true, {0.0f, 0.0f, -3.0f}, 0},
        {"equal distances, swapped: the first",
         {{-1.0f, 0.0f, -3.0f}, {1.0f, 0.0f, -3.0f}},
         true,
         {0.0f, 0.0f, -3.0f},
         0},
        {"every node behind the wall", {{0.0f, 0.0f, 1.0f}, {0.5f, 0.0f, 4.0f}}, true, {0.0f, 0.0f, -1.0f}, -1},
        {"no waypoints", {}, true, {0.0f, 0.0f, -1.0f}, -1},
        {"no walls: simply the nearest", {{0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, -4.0f}}, false, {0.0f, 0.0f, -1.0f}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MakeCurrentGraph(c.points, {}, c.walls ? wall : std::vector<Vector3D>{},
                         c.walls ? wallEdge : std::vector<EdgeEnds>{});
        WaypointNode *found = WaypointGraph::FindNearestVisibleNode(c.from);
        EXPECT_EQ(found, c.expected < 0 ? nullptr : Node(c.expected));
    }
    testing_support::DeleteCurrentGraph();
    EXPECT_EQ(WaypointGraph::FindNearestVisibleNode({0.0f, 0.0f, 0.0f}), nullptr);
}

// Enemies ask both queries every frame: they work on the graph's lists as they are.
TEST_F(WaypointGraphQuery, NeitherQueryAllocates) {
    std::vector<Vector3D> points;
    for (int i = 0; i < 40; ++i) {
        points.push_back({static_cast<float>(i % 8) - 4.0f, 0.0f, static_cast<float>(i / 8) - 2.5f});
    }
    MakeCurrentGraph(points, {{0, 1}, {1, 2}},
                     {{-1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 1.0f}, {-3.0f, 0.0f, -1.0f}},
                     {{0, 1, false}, {1, 2, true}, {2, 3, false}, {3, 9, false}});
    bool blocked = false;
    WaypointNode *nearest = nullptr;
    std::size_t blocks = 0;
    {
        testing_support::LargestAllocationScope counting;
        blocked = WaypointGraph::IsBlocked({0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, 1.0f});
        nearest = WaypointGraph::FindNearestVisibleNode({0.2f, 0.0f, 0.6f});
        blocks = counting.Count();
    }
    EXPECT_TRUE(blocked);
    ASSERT_NE(nearest, nullptr);
    EXPECT_EQ(blocks, 0u);
}

struct PathCase {
    const char *name;
    std::vector<Vector3D> points;
    std::vector<EdgeEnds> edges;
    int start;
    int goal;
    std::vector<int> route;
};

TEST_F(WaypointGraphQuery, FindPathStopsWhenTheGoalIsSeenAndTakesTheFirstOfEqualF) {
    const Vector3D o{0.0f, 0.0f, 0.0f};
    const PathCase cases[] = {
        {"start and goal are neighbours", {o, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}, {{0, 2}, {0, 1}}, 0, 1, {0, 1}},
        {"start equals goal", {o, {1.0f, 0.0f, 0.0f}}, {{0, 1}}, 0, 0, {0}},
        {"start equals goal, no neighbours", {o, {1.0f, 0.0f, 0.0f}}, {}, 0, 0, {}},
        {"goal in another part",
         {o, {1.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f}, {6.0f, 0.0f, 0.0f}},
         {{0, 1}, {2, 3}},
         0,
         3,
         {}},
        // The goal is a neighbour of a: seen while a is expanded, before b is.
        {"chain start - a - b - goal, goal beside a",
         {o, {1.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 1.0f}, {3.0f, 0.0f, 0.0f}},
         {{0, 1}, {1, 2}, {2, 3}, {1, 3}},
         0,
         3,
         {0, 1, 3}},
        // 1 and 2 have the same f; the one whose edge comes first entered open first and is expanded first.
        {"equal f: the first opened, 1",
         {o, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, -1.0f}, {3.0f, 0.0f, 0.0f}},
         {{0, 1}, {0, 2}, {1, 3}, {2, 3}},
         0,
         3,
         {0, 1, 3}},
        {"equal f: the first opened, 2",
         {o, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, -1.0f}, {3.0f, 0.0f, 0.0f}},
         {{0, 2}, {0, 1}, {1, 3}, {2, 3}},
         0,
         3,
         {0, 2, 3}},
    };
    for (const PathCase &c : cases) {
        SCOPED_TRACE(c.name);
        MakeCurrentGraph(c.points, c.edges);
        const std::vector<WaypointNode *> route = WaypointGraph::FindPath(Node(c.start), Node(c.goal));
        EXPECT_EQ(RouteIndices(route), c.route);
        EXPECT_EQ(RouteIndices(ListScanFindPath(Node(c.start), Node(c.goal), ReMetRule::LowerWithParent)), c.route);
    }
}

// Start 0, goal 4. Node 1 lies towards the goal and is expanded first; it opens 3 at g 6. Node 2 is expanded
// next and reaches 3 at g 1.41 + 2.83: 3 takes the lower g and 2 as its parent, and the route runs through 2.
// Without the lowering the route would run through 1.
TEST_F(WaypointGraphQuery, AnOpenNodeReachedMoreCheaplyTakesTheNewParent) {
    MakeCurrentGraph(
        {{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 1.0f}, {-3.0f, 0.0f, 3.0f}, {10.0f, 0.0f, 0.0f}},
        {{0, 1}, {0, 2}, {1, 3}, {2, 3}, {3, 4}});
    EXPECT_EQ(RouteIndices(WaypointGraph::FindPath(Node(0), Node(4))), (std::vector<int>{0, 2, 3, 4}));
    EXPECT_NEAR(Node(3)->gCost, 1.41421f + 2.82843f, 1e-4f);
    EXPECT_EQ(Node(3)->parent, Node(2));
    EXPECT_EQ(RouteIndices(ListScanFindPath(Node(0), Node(4), ReMetRule::Keep)), (std::vector<int>{0, 1, 3, 4}));
}

// Start 0, goal 4. Node 1 is expanded (closed) at g 2 and opens 3. Node 2, expanded next, offers 1 a g of 1.5
// through a shortened edge; a closed node keeps its g and its parent, so the route stays 0 - 1 - 3 - 4 rather
// than taking the detour 0 - 2 - 1 - 3 - 4.
TEST_F(WaypointGraphQuery, AClosedNodeMetAgainKeepsItsCostAndParent) {
    MakeCurrentGraph(
        {{0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {2.0f, 0.0f, 5.0f}, {10.0f, 0.0f, 0.0f}},
        {{0, 1}, {0, 2}, {1, 3}, {2, 1}, {3, 4}});
    for (WaypointNode::Neighbour &neighbour : Node(2)->neighbours) {
        if (neighbour.node == Node(1)) {
            neighbour.cost = 0.5f;
        }
    }
    EXPECT_EQ(RouteIndices(WaypointGraph::FindPath(Node(0), Node(4))), (std::vector<int>{0, 1, 3, 4}));
    EXPECT_FLOAT_EQ(Node(1)->gCost, 2.0f);
    EXPECT_EQ(Node(1)->parent, Node(0));
    // Node 2 was expanded, so it did meet node 1 again.
    EXPECT_FLOAT_EQ(Node(2)->gCost, 1.0f);
    EXPECT_EQ(Node(2)->parent, Node(0));
}

// A seeded random graph of the given size: positions on a coarse grid for some seeds (equal f values are common
// there), scattered for others; edges to near points, a few long ones, repeats, and now and then an edge that
// names a missing point or joins a point to itself.
std::vector<EdgeEnds> RandomGraph(std::mt19937 &random, int count, std::vector<Vector3D> &points) {
    std::uniform_real_distribution<float> coordinate(0.0f, 50.0f);
    std::uniform_int_distribution<int> cell(0, 24);
    std::uniform_int_distribution<int> pick(0, count - 1);
    const bool grid = random() % 2 == 0;
    points.clear();
    for (int i = 0; i < count; ++i) {
        if (grid) {
            points.push_back({static_cast<float>(cell(random)), 0.0f, static_cast<float>(cell(random))});
        } else {
            points.push_back({coordinate(random), coordinate(random) * 0.1f, coordinate(random)});
        }
    }
    std::vector<EdgeEnds> edges;
    const float reach = grid ? 2.5f : 7.0f;
    for (int a = 0; a < count; ++a) {
        for (int b = a + 1; b < count; ++b) {
            if (WaypointGraph::Distance(points[a], points[b]) < reach && random() % 3 != 0) {
                edges.push_back(random() % 2 ? EdgeEnds{a, b} : EdgeEnds{b, a});
            }
        }
    }
    for (int i = 0; i < count / 20 + 1; ++i) {
        edges.push_back({pick(random), pick(random)});
    }
    if (!edges.empty() && random() % 4 == 0) {
        edges.push_back(edges[random() % edges.size()]);
    }
    if (random() % 5 == 0) {
        edges.push_back({pick(random), count + 3});
    }
    return edges;
}

bool Reachable(const WaypointNode *start, const WaypointNode *goal) {
    std::vector<const WaypointNode *> seen{start};
    std::queue<const WaypointNode *> next;
    next.push(start);
    while (!next.empty()) {
        const WaypointNode *node = next.front();
        next.pop();
        for (const WaypointNode::Neighbour &n : node->neighbours) {
            if (n.node == goal) {
                return true;
            }
            if (std::find(seen.begin(), seen.end(), n.node) == seen.end()) {
                seen.push_back(n.node);
                next.push(n.node);
            }
        }
    }
    return false;
}

// The search and the plain list scan (with the same rule for a node met again) find the same routes on 500 seeded
// graphs of 10 to 500 points; every route walks edges from start to goal, and a route is empty exactly when the
// goal cannot be reached by a step away from the start.
TEST_F(WaypointGraphQuery, FindPathMatchesTheListScanOnSeededRandomGraphs) {
    int routes = 0;
    int changedByLowering = 0;
    for (std::uint32_t seed = 1; seed <= 500; ++seed) {
        std::mt19937 random(seed);
        const int count = 10 + static_cast<int>(random() % 491);
        std::vector<Vector3D> points;
        const std::vector<EdgeEnds> edges = RandomGraph(random, count, points);
        MakeCurrentGraph(points, edges);
        std::uniform_int_distribution<int> pick(0, count - 1);
        for (int pair = 0; pair < 3; ++pair) {
            const int start = pick(random);
            const int goal = pair == 2 && seed % 10 == 0 ? start : pick(random);
            SCOPED_TRACE(testing::Message()
                         << "seed " << seed << ", " << count << " points, " << start << " -> " << goal);
            const std::vector<WaypointNode *> route = WaypointGraph::FindPath(Node(start), Node(goal));
            const std::vector<WaypointNode *> reference =
                ListScanFindPath(Node(start), Node(goal), ReMetRule::LowerWithParent);
            ASSERT_EQ(RouteIndices(route), RouteIndices(reference));
            ASSERT_EQ(route.empty(), !Reachable(Node(start), Node(goal)));
            if (!route.empty()) {
                ASSERT_TRUE(testing_support::IsEdgeWalk(route, Node(start), Node(goal)));
                ++routes;
            }
            if (pair == 0 &&
                RouteIndices(ListScanFindPath(Node(start), Node(goal), ReMetRule::Keep)) != RouteIndices(route)) {
                ++changedByLowering;
            }
        }
    }
    EXPECT_GT(routes, 1000);
    // The rule for nodes met again matters on these graphs, so the comparison covers it.
    EXPECT_GT(changedByLowering, 10);
}

// Values left in the nodes by one search do not change the next: a second search from another start gives what the
// same search on a freshly read copy of the graph gives.
TEST_F(WaypointGraphQuery, ASecondSearchFindsWhatAFreshlyReadGraphGives) {
    testing_support::TempDir dir;
    const std::string path = (dir.Path() / "Graph.wpg").string();
    const auto read = [&path] {
        std::ifstream in(path);
        return WaypointGraph::ReadFile(in);
    };
    for (std::uint32_t seed = 7; seed < 27; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        std::vector<Vector3D> points;
        const std::vector<EdgeEnds> edges = RandomGraph(random, 150, points);
        WaypointGraph *written = MakeCurrentGraph(points, edges);
        written->SetFilePath(path);
        ASSERT_TRUE(written->Save());
        std::uniform_int_distribution<int> pick(0, 149);
        const int goal = pick(random);
        const int first = pick(random);
        const int second = pick(random);

        ASSERT_NE(read(), nullptr);
        const std::vector<int> once = RouteIndices(WaypointGraph::FindPath(Node(first), Node(goal)));
        const std::vector<int> again = RouteIndices(WaypointGraph::FindPath(Node(second), Node(goal)));
        ASSERT_NE(read(), nullptr);
        EXPECT_EQ(again, RouteIndices(WaypointGraph::FindPath(Node(second), Node(goal))));
        EXPECT_EQ(once, RouteIndices(WaypointGraph::FindPath(Node(first), Node(goal))));
    }
}

TEST_F(WaypointGraphQuery, FindPathWithoutAGraphOrWithForeignNodesFindsNothing) {
    MakeCurrentGraph({{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}}, {{0, 1}});
    WaypointNode stranger;
    EXPECT_TRUE(WaypointGraph::FindPath(&stranger, Node(1)).empty());
    EXPECT_TRUE(WaypointGraph::FindPath(Node(0), &stranger).empty());
    EXPECT_EQ(WaypointGraph::FindPath(Node(0), Node(1)).size(), 2u);
}

} // namespace
