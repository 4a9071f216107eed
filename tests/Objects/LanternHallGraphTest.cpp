// Lantern Hall's waypoint graph in Assets/WaypointGraphs: it reads back as the scene load reads it, holds exactly
// what the generator makes of the hall's layout, keeps every waypoint clear of what stands on the floor and linked,
// its walls block the lines across each obstacle and face outward, and a route across the hall walks its edges.
#include "tools/demo_scenes/LanternHallGraph.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Objects/RawFolderLoader.h"
#include "EngineLib/Objects/WaypointGraph.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/WaypointGraphWorld.h"
#include "tools/navgen/WaypointGraphGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Compares each axis on its own. Rounding to six decimals is off by at most 0.0000005, and floats
// near 20 lie about 0.000002 apart, so 0.00001 leaves room for both.
bool Near(const Vector3D &a, const Vector3D &b) {
    // The file keeps six decimals.
    return std::fabs(a.x - b.x) < 1e-5f && std::fabs(a.y - b.y) < 1e-5f && std::fabs(a.z - b.z) < 1e-5f;
}

// Loads the hall's graph from the source tree before each test and keeps whatever was printed
// meanwhile. AssetRoot and CurrentWaypointGraph are globals, so both are put back or deleted
// afterwards.
class LanternHallGraph : public testing_support::ObjectWorld {
protected:
    void SetUp() override {
        ObjectWorld::SetUp();
        savedRoot_ = AssetRoot;
        // The environment variable must be set, because a std::string cannot be built from a null
        // pointer. AssetRoot has to point at the source tree before Load looks for the file.
        AssetRoot = std::string(std::getenv("LUMENWICK_SOURCE_DIR")) + "/Assets/";
        // Capturing starts just before the load and ends right after it, so output_ holds the
        // messages of the load alone.
        testing_support::CaptureOutput();
        WaypointGraph::Load(demo::kLanternHallScene);
        output_ = testing_support::TakeCapturedOutput();
    }
    void TearDown() override {
        // The graph is deleted while the world of the base fixture still exists, and the next test
        // starts without it.
        testing_support::DeleteCurrentGraph();
        AssetRoot = savedRoot_;
        ObjectWorld::TearDown();
    }

    std::string savedRoot_;
    // What the load printed; empty when the graph was read without complaint.
    std::string output_;
};

// Generates the graph again from the layout and compares it with the stored one, item by item and
// in the same order. A change to the layout or the generator therefore needs the stored file
// written anew.
TEST_F(LanternHallGraph, HoldsExactlyWhatTheGeneratorMakesOfTheHall) {
    EXPECT_EQ(output_, "") << "the graph reads without a message";
    ASSERT_NE(CurrentWaypointGraph, nullptr);
    const WaypointGraph &graph = *CurrentWaypointGraph;
    EXPECT_EQ(graph.GetName(), demo::kLanternHallScene);
    const navgen::Graph made = navgen::Generate(demo::LanternHallLayout());
    // Guards against two empty graphs passing as equal.
    ASSERT_GT(made.waypoints.size(), 50u);
    // The sizes are asserted before the loop, because the loop indexes both vectors with one
    // counter.
    ASSERT_EQ(graph.waypoints.size(), made.waypoints.size()) << "no default point is left at the origin";
    for (std::size_t i = 0; i < made.waypoints.size(); ++i) {
        EXPECT_TRUE(Near(graph.waypoints[i].position, made.waypoints[i])) << "waypoint " << i;
    }
    ASSERT_EQ(graph.waypointEdges.size(), made.edges.size());
    for (std::size_t i = 0; i < made.edges.size(); ++i) {
        // Edges hold waypoint indexes, so they are compared exactly, and the order of the two ends
        // counts too.
        EXPECT_EQ(graph.waypointEdges[i].nodeA, made.edges[i].first) << "edge " << i;
        EXPECT_EQ(graph.waypointEdges[i].nodeB, made.edges[i].second) << "edge " << i;
    }
    // Four corners of each obstacle, grown by the clearance.
    const navgen::Layout layout = demo::LanternHallLayout();
    ASSERT_EQ(graph.wallWaypoints.size(), 4 * layout.obstacles.size());
    ASSERT_EQ(made.wallPoints.size(), graph.wallWaypoints.size());
    for (std::size_t i = 0; i < made.wallPoints.size(); ++i) {
        EXPECT_TRUE(Near(graph.wallWaypoints[i].position, made.wallPoints[i])) << "wall point " << i;
    }
    ASSERT_EQ(graph.wallEdges.size(), made.wallEdges.size());
    for (std::size_t i = 0; i < made.wallEdges.size(); ++i) {
        EXPECT_EQ(graph.wallEdges[i].nodeA, made.wallEdges[i].a) << "wall edge " << i;
        EXPECT_EQ(graph.wallEdges[i].nodeB, made.wallEdges[i].b) << "wall edge " << i;
        EXPECT_EQ(graph.wallEdges[i].flip, made.wallEdges[i].flip) << "wall edge " << i;
    }
}

TEST_F(LanternHallGraph, WaypointsStandClearAndLinkedAndTheWallsBlockEachObstacle) {
    ASSERT_NE(CurrentWaypointGraph, nullptr);
    WaypointGraph &graph = *CurrentWaypointGraph;
    const navgen::Layout layout = demo::LanternHallLayout();
    std::vector<navgen::Footprint> grown;
    for (const navgen::Obstacle &obstacle : layout.obstacles) {
        // The footprint includes the clearance, so keeping out of it means keeping that distance
        // from the obstacle itself.
        grown.push_back(navgen::GrownFootprint(layout, obstacle));
    }
    for (std::size_t i = 0; i < graph.waypoints.size(); ++i) {
        SCOPED_TRACE("waypoint " + std::to_string(i));
        const WaypointNode &node = graph.waypoints[i];
        EXPECT_FALSE(node.neighbours.empty()) << "every waypoint has a neighbour";
        for (const navgen::Footprint &r : grown) {
            const Vector3D &p = node.position;
            // Strict comparisons: a waypoint lying exactly on the border of a footprint does not
            // count as clear.
            EXPECT_TRUE(p.x < r.minX || p.x > r.maxX || p.z < r.minZ || p.z > r.maxZ) << "outside every footprint";
        }
    }
    // The lines through each obstacle's middle along x and along z, from beyond one side to beyond the other.
    for (std::size_t k = 0; k < grown.size(); ++k) {
        SCOPED_TRACE("obstacle " + std::to_string(k));
        const navgen::Footprint &r = grown[k];
        const float cx = (r.minX + r.maxX) / 2.0f;
        const float cz = (r.minZ + r.maxZ) / 2.0f;
        // The line starts and ends half a unit outside. For a footprint from x = 2 to x = 4 it
        // runs from 1.5 to 4.5 and has to cross both walls.
        EXPECT_TRUE(WaypointGraph::IsBlocked({r.minX - 0.5f, 0.0f, cz}, {r.maxX + 0.5f, 0.0f, cz}));
        EXPECT_TRUE(WaypointGraph::IsBlocked({cx, 0.0f, r.minZ - 0.5f}, {cx, 0.0f, r.maxZ + 0.5f}));
        // The wall normals the graph computes face away from the footprint.
        for (std::size_t e = 4 * k; e < 4 * k + 4; ++e) {
            // Wall edges lie in the order of the obstacles, four for each, so obstacle 2 owns
            // edges 8 to 11.
            const WaypointEdge &wall = graph.wallEdges[e];
            const Vector3D &a = graph.wallWaypoints[static_cast<std::size_t>(wall.nodeA)].position;
            const Vector3D &b = graph.wallWaypoints[static_cast<std::size_t>(wall.nodeB)].position;
            // The vector from the middle of the footprint to the middle of the wall points
            // outward. With the centre at x = 3 and a wall at x = 4, mx is 1: a normal of (1, 0)
            // gives a product of 1, an inward one gives -1.
            const float mx = (a.x + b.x) / 2.0f - cx;
            const float mz = (a.z + b.z) / 2.0f - cz;
            EXPECT_GT(wall.normal.x * mx + wall.normal.z * mz, 0.0f) << "wall edge " << e;
        }
    }
    for (const WaypointEdge &edge : graph.waypointEdges) {
        const Vector3D &a = graph.waypoints[static_cast<std::size_t>(edge.nodeA)].position;
        const Vector3D &b = graph.waypoints[static_cast<std::size_t>(edge.nodeB)].position;
        // Asked in both directions, because walls have a facing side and the answer one way need
        // not hold for the other.
        EXPECT_FALSE(WaypointGraph::IsBlocked(a, b)) << edge.nodeA << " to " << edge.nodeB;
        EXPECT_FALSE(WaypointGraph::IsBlocked(b, a)) << edge.nodeB << " to " << edge.nodeA;
    }

    // A route between the two waypoints farthest apart.
    std::size_t from = 0;
    std::size_t to = 0;
    // Starts at 0 and is replaced by strictly larger distances only, so the first of several equal
    // pairs is kept. With fewer than two waypoints it stays 0 and the length check below fails.
    float farthest = 0.0f;
    for (std::size_t i = 0; i < graph.waypoints.size(); ++i) {
        // Starting at i + 1 visits each pair once and never compares a waypoint with itself.
        for (std::size_t j = i + 1; j < graph.waypoints.size(); ++j) {
            const float d = WaypointGraph::Distance(graph.waypoints[i].position, graph.waypoints[j].position);
            if (d > farthest) {
                farthest = d;
                from = i;
                to = j;
            }
        }
    }
    EXPECT_GT(farthest, 20.0f) << "corner to corner";
    // These pointers lead into the graph's own vector, so it must not grow or shrink while the
    // route is in use.
    WaypointNode *start = &graph.waypoints[from];
    WaypointNode *goal = &graph.waypoints[to];
    const std::vector<WaypointNode *> route = WaypointGraph::FindPath(start, goal);
    EXPECT_TRUE(testing_support::IsEdgeWalk(route, start, goal)) << route.size() << " nodes";
    // A lower bound on the nodes, so a route that jumped across the hall in a few steps would
    // fail.
    EXPECT_GE(route.size(), 10u) << "about one waypoint per grid step";
}

} // namespace
