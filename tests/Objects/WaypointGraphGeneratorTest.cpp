// The waypoint-graph generator the demo content writer runs for each level: its grid over the free floor, the links
// it makes and refuses, the walls it turns outward, and the layouts it refuses to make a graph of, saying why and
// writing nothing.
#include "tools/navgen/WaypointGraphGenerator.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Objects/RawFolderLoader.h"
#include "EngineLib/Objects/WaypointGraph.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/MathNear.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaypointGraphWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

using testing_support::operator<<;

namespace {

namespace fs = std::filesystem;

// A courtyard: a yard of 10 x 4 with a narrow lane of 2 x 6 leading north from its middle, a far corner of 2 x 2 on
// its own, a post in the yard's middle and a thin wall near its east end. With a clearance of 0.5 and a spacing of 2
// the grid lines lie at x = 1, 3, ... and z = 1, 3, ...
navgen::Layout Court() {
    navgen::Layout layout;
    layout.scene = "Court";
    layout.uid = 2305843009213799001ull;
    layout.clearance = 0.5f;
    layout.spacing = 2.0f;
    layout.floors = {
        {0.0f, 0.0f, 10.0f, 4.0f, 0.0f}, {4.0f, 4.0f, 6.0f, 10.0f, 0.0f}, {20.0f, 0.0f, 22.0f, 2.0f, 0.0f}};
    layout.obstacles = {{{4.5f, 0.0f, 1.5f}, {5.5f, 1.0f, 2.5f}}, {{7.9f, 0.0f, 0.0f}, {8.1f, 2.0f, 2.0f}}};
    return layout;
}

class WaypointGraphGenerator : public testing_support::ObjectWorld {
protected:
    void SetUp() override {
        ObjectWorld::SetUp();
        savedRoot_ = AssetRoot;
        AssetRoot = dir_.Path().string() + "/";
    }
    void TearDown() override {
        testing_support::DeleteCurrentGraph();
        AssetRoot = savedRoot_;
        ObjectWorld::TearDown();
    }

    fs::path GraphFile(const std::string &scene) const { return dir_.Path() / "WaypointGraphs" / (scene + ".wpg"); }

    testing_support::TempDir dir_;
    std::string savedRoot_;
};

// The index of the waypoint at (x, z); -1 when there is none.
int At(const navgen::Graph &graph, float x, float z) {
    for (std::size_t i = 0; i < graph.waypoints.size(); ++i) {
        if (graph.waypoints[i].x == x && graph.waypoints[i].z == z) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool Joined(const navgen::Graph &graph, int a, int b) {
    return std::any_of(graph.edges.begin(), graph.edges.end(), [a, b](const auto &edge) {
        return (edge.first == a && edge.second == b) || (edge.first == b && edge.second == a);
    });
}

TEST_F(WaypointGraphGenerator, PointsFillTheFreeFloorRowByRowAndLinkTheNeighboursTheySee) {
    const navgen::Graph graph = navgen::Generate(Court());
    // The post's grown footprint (4 to 6 by 1 to 3) takes the yard's middle column; the lane holds one column; the
    // far corner's one point sees no neighbour and is left out.
    const std::vector<Vector3D> expected = {{1, 0, 1}, {3, 0, 1}, {7, 0, 1}, {9, 0, 1}, {1, 0, 3}, {3, 0, 3},
                                            {7, 0, 3}, {9, 0, 3}, {5, 0, 5}, {5, 0, 7}, {5, 0, 9}};
    ASSERT_EQ(graph.waypoints.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(graph.waypoints[i], expected[i]) << "waypoint " << i;
    }
    struct Link {
        float ax, az, bx, bz;
        bool joined;
    };
    const Link links[] = {
        {1, 1, 3, 1, true},  {1, 1, 3, 3, true},  {3, 1, 1, 3, true},  // a free square, diagonals both ways
        {3, 3, 5, 5, true},  {7, 3, 5, 5, true},                       // into the lane past the post's corners
        {5, 5, 5, 7, true},  {5, 7, 5, 9, true},                       // up the lane
        {7, 1, 9, 1, false}, {7, 1, 9, 3, false}, {7, 3, 9, 1, false}, // across the thin wall
        {7, 3, 9, 3, true},  {9, 1, 9, 3, true},                       // round its end
        {3, 1, 7, 1, false},                                           // no grid neighbours
    };
    for (const Link &link : links) {
        SCOPED_TRACE(::testing::Message()
                     << "(" << link.ax << ", " << link.az << ") to (" << link.bx << ", " << link.bz << ")");
        const int a = At(graph, link.ax, link.az);
        const int b = At(graph, link.bx, link.bz);
        ASSERT_GE(a, 0);
        ASSERT_GE(b, 0);
        EXPECT_EQ(Joined(graph, a, b), link.joined);
    }
    for (const auto &[a, b] : graph.edges) {
        EXPECT_LT(a, b) << "each pair once, from the earlier point";
    }
    // The walls: each grown footprint's four corners and sides.
    ASSERT_EQ(graph.wallPoints.size(), 8u);
    EXPECT_EQ(graph.wallPoints[0], Vector3D(4.0f, 0.0f, 1.0f));
    EXPECT_EQ(graph.wallPoints[2], Vector3D(6.0f, 0.0f, 3.0f));
    ASSERT_EQ(graph.wallEdges.size(), 8u);
}

// Written and read back as a scene load reads it, the file holds exactly the generated lists, and the normals the
// graph computes from the walls' flips face away from each footprint: a segment through a footprint is blocked.
TEST_F(WaypointGraphGenerator, AWrittenGraphReadsBackWithItsListsAndOutwardWalls) {
    std::ostringstream out;
    ASSERT_TRUE(navgen::WriteGraph(Court(), out));
    EXPECT_EQ(out.str(), "Wrote " + AssetRoot + "WaypointGraphs\\Court.wpg\n");
    const navgen::Graph made = navgen::Generate(Court());
    testing_support::CaptureOutput();
    WaypointGraph::Load("Court");
    EXPECT_EQ(testing_support::TakeCapturedOutput(), "");
    ASSERT_NE(CurrentWaypointGraph, nullptr);
    const WaypointGraph &graph = *CurrentWaypointGraph;
    EXPECT_EQ(graph.uid_, Court().uid);
    ASSERT_EQ(graph.waypoints.size(), made.waypoints.size());
    ASSERT_EQ(graph.waypointEdges.size(), made.edges.size());
    ASSERT_EQ(graph.wallWaypoints.size(), made.wallPoints.size());
    ASSERT_EQ(graph.wallEdges.size(), made.wallEdges.size());
    for (std::size_t i = 0; i < made.waypoints.size(); ++i) {
        EXPECT_EQ(graph.waypoints[i].position, made.waypoints[i]);
    }
    const navgen::Layout layout = Court();
    for (std::size_t k = 0; k < layout.obstacles.size(); ++k) {
        const navgen::Footprint r = navgen::GrownFootprint(layout, layout.obstacles[k]);
        const float cx = (r.minX + r.maxX) / 2.0f;
        const float cz = (r.minZ + r.maxZ) / 2.0f;
        for (std::size_t e = 4 * k; e < 4 * k + 4; ++e) {
            const WaypointEdge &wall = graph.wallEdges[e];
            const Vector3D &a = graph.wallWaypoints[static_cast<std::size_t>(wall.nodeA)].position;
            const Vector3D &b = graph.wallWaypoints[static_cast<std::size_t>(wall.nodeB)].position;
            EXPECT_GT(wall.normal.x * ((a.x + b.x) / 2.0f - cx) + wall.normal.z * ((a.z + b.z) / 2.0f - cz), 0.0f)
                << "wall edge " << e;
        }
        EXPECT_TRUE(WaypointGraph::IsBlocked({r.minX - 1.0f, 0.0f, cz}, {r.maxX + 1.0f, 0.0f, cz}));
    }
}

// A layout that cannot make a graph says which part is at fault, as a line naming the scene, and writes nothing:
// neither a new file nor over the graph already there.
TEST_F(WaypointGraphGenerator, AFaultyLayoutSaysWhyAndWritesNoGraph) {
    struct Case {
        const char *fault;
        std::function<void(navgen::Layout &)> spoil;
        bool beforeMaking = true; // found by the check, before a graph is made
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"obstacle 2 lies outside the floor",
         [](navgen::Layout &l) {
             l.obstacles.push_back({{30.0f, 0.0f, 30.0f}, {31.0f, 1.0f, 31.0f}});
         }},
        // Grown by the clearance it only touches the yard's edge.
        {"obstacle 2 lies outside the floor",
         [](navgen::Layout &l) {
             l.obstacles.push_back({{10.5f, 0.0f, 1.0f}, {11.0f, 1.0f, 2.0f}});
         }},
        {"obstacle 0 lies outside the floor", [nan](navgen::Layout &l) { l.obstacles[0].low.x = nan; }},
        {"floor 1 has no area", [](navgen::Layout &l) { l.floors[1].maxX = l.floors[1].minX; }},
        {"floor 0 has no area", [](navgen::Layout &l) { l.floors[0].maxZ = -4.0f; }},
        {"floor 2 has no area", [nan](navgen::Layout &l) { l.floors[2].minX = nan; }},
        {"there is no floor", [](navgen::Layout &l) { l.floors.clear(); }},
        {"the spacing is not above 0", [](navgen::Layout &l) { l.spacing = 0.0f; }},
        {"the spacing is not above 0", [nan](navgen::Layout &l) { l.spacing = nan; }},
        {"the clearance is below 0", [](navgen::Layout &l) { l.clearance = -0.1f; }},
        {"the floor holds more than 65536 grid points at this spacing", [](navgen::Layout &l) { l.spacing = 0.01f; }},
        // A floor too wide for a grid index to count its lines.
        {"the floor holds more than 65536 grid points at this spacing",
         [](navgen::Layout &l) {
             l.floors[0].minX = -1e30f;
             l.floors[0].maxX = 1e30f;
         }},
        {"no waypoint fits on the floor",
         [](navgen::Layout &l) {
             l.obstacles.push_back({{-1.0f, 0.0f, -1.0f}, {25.0f, 1.0f, 12.0f}});
         },
         false},
    };
    fs::create_directories(GraphFile("Court").parent_path());
    const std::string kept = "the graph written before\r\n";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fault);
        {
            std::ofstream old(GraphFile("Court"), std::ios::binary | std::ios::trunc);
            old << kept;
        }
        navgen::Layout layout = Court();
        c.spoil(layout);
        EXPECT_EQ(navgen::Check(layout), c.beforeMaking ? std::string("Court: ") + c.fault : std::string());
        std::ostringstream out;
        EXPECT_FALSE(navgen::WriteGraph(layout, out));
        EXPECT_EQ(out.str(), std::string("Court: ") + c.fault + "\n");
        std::ifstream in(GraphFile("Court"), std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), kept)
            << "the graph already there is left as it was";
        EXPECT_TRUE(navgen::Generate(layout).waypoints.empty()) << "no graph of a faulty layout";

        layout.scene = "Fresh";
        std::ostringstream fresh;
        EXPECT_FALSE(navgen::WriteGraph(layout, fresh));
        EXPECT_FALSE(fs::exists(GraphFile("Fresh"))) << "no file is made";
    }
    EXPECT_EQ(navgen::Check(Court()), "");
}

} // namespace
