// The waypoint graph's node labels: an editor object per point, outside the scene tree, showing the point's number
// through a font renderer; hidden when the game state starts and when play starts, shown again on stop; destroyed
// with the graph when the next scene replaces it and at shut-down; and what happens when the renderer's font slots
// run out.
#include "EngineLib/App/GameStates.h"
#include "EngineLib/Graphics/FontRenderer.h"
#include "EngineLib/Graphics/VulkanSlotRegistries.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/RawFolderLoader.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/WaypointGraph.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/SceneComponents.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaypointGraphWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using testing_support::EdgeEnds;

// Builds count points one unit apart along x, with y cycling through 0, 0.5 and 1. Point 12 is
// (12, 0, z) and point 4 is (4, 0.5, z). No two points coincide, so an exact position comparison
// also tells the points apart.
std::vector<Vector3D> Points(int count, float z) {
    std::vector<Vector3D> points;
    for (int i = 0; i < count; ++i) {
        points.push_back({static_cast<float>(i), 0.5f * static_cast<float>(i % 3), z});
    }
    return points;
}

// Joins each point to the next, giving count - 1 edges, with flip set on the odd ones. Chain(3) is
// {0, 1, false}, {1, 2, true}. The bound i + 1 < count leaves the list empty for a count of 0 or
// 1.
std::vector<EdgeEnds> Chain(int count) {
    std::vector<EdgeEnds> edges;
    for (int i = 0; i + 1 < count; ++i) {
        edges.push_back({i, i + 1, i % 2 == 1});
    }
    return edges;
}

// The editor map may hold objects other than labels, so the tests compare this count with one
// taken earlier instead of expecting a bare label count.
std::size_t EditorObjects() {
    return ObjectRegistry::UidsOf(ObjectRegistry::Map::Editor).size();
}

// Every label of the current graph, waypoints first.
std::vector<GameObject *> AllLabels() {
    // This is a copy, so appending the wall labels leaves the graph's own list alone. A current
    // graph is required, as the pointer is not checked.
    std::vector<GameObject *> labels = CurrentWaypointGraph->waypointLabels;
    labels.insert(labels.end(), CurrentWaypointGraph->wallLabels.begin(), CurrentWaypointGraph->wallLabels.end());
    return labels;
}

// Whether each label's font renderer is enabled; false for a label without one.
std::vector<bool> Shown() {
    std::vector<bool> shown;
    for (GameObject *label : AllLabels()) {
        const FontRenderer *font = label->GetComponent<FontRenderer>();
        shown.push_back(font != nullptr && font->isEnabled);
    }
    return shown;
}

// The scene manager's small raw folder (scenes "Great Hall" and "Yard") as the working directory, the renderer's
// slot registries filled as start-up fills them.
class WaypointLabels : public testing_support::SceneWorld {
protected:
    // The fixture folder is copied to a temporary directory because WriteGraph saves files that
    // must not land among the fixtures. LUMENWICK_FIXTURES has to be set: std::string cannot be
    // built from the null that getenv returns otherwise.
    void SetUp() override {
        SceneWorld::SetUp();
        std::filesystem::copy(std::string(std::getenv("LUMENWICK_FIXTURES")) + "/SceneManager", dir_.Path(),
                              std::filesystem::copy_options::recursive);
        // Saved before the change of directory, as TearDown needs it to go back. The working
        // directory belongs to the whole process and would otherwise carry over to later tests.
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_.Path());
        std::filesystem::create_directories("Game/WaypointGraphs");
        AssetRoot = "Game\\";
        SceneManager::Reset();
        // Clearing before filling gives each test a full set of free slots. The exact counts
        // below, such as 17 used or 60 free, depend on that.
        VulkanSlotRegistries::ClearAll();
        VulkanSlotRegistries::FillAll();
    }
    // Takes things down in the reverse order of their making: the scene and the graph go while the
    // slot registries still stand, since the labels' renderers sit in those slots, and the base
    // class goes last. The capture keeps the unload's messages out of the test log.
    void TearDown() override {
        testing_support::CaptureOutput();
        if (SceneManager::CurrentScene != nullptr) {
            SceneManager::UnloadScene();
        }
        testing_support::DeleteCurrentGraph();
        testing_support::TakeCapturedOutput();
        VulkanSlotRegistries::ClearAll();
        // Leaves the temporary directory before dir_ is destroyed, which happens after TearDown
        // along with the fixture object.
        std::filesystem::current_path(previous_);
        AssetRoot.clear();
        SceneWorld::TearDown();
    }

    // Writes the scene's graph file: waypoints along z = 0, wall points along z = 3, wall points joined in a chain.
    static void WriteGraph(const std::string &scene, int waypoints, int wallPoints) {
        // The graph is built by hand, saved and deleted again, so what a test later sees as the
        // current graph has been read back from the file by the game state's init.
        auto *graph = MemoryPool::New<WaypointGraph>(scene);
        for (std::vector<WaypointNode> *list : {&graph->waypoints, &graph->wallWaypoints}) {
            // A new graph does not start empty: it brings default points and a default wall edge.
            // Without clearing these and the edge lists below, the label counts and the point
            // numbers would be off.
            list->clear();
        }
        for (const Vector3D &p : Points(waypoints, 0.0f)) {
            graph->waypoints.emplace_back().position = p;
        }
        for (const Vector3D &p : Points(wallPoints, 3.0f)) {
            graph->wallWaypoints.emplace_back().position = p;
        }
        graph->waypointEdges.clear();
        graph->wallEdges.clear();
        for (const EdgeEnds &e : Chain(wallPoints)) {
            WaypointEdge &edge = graph->wallEdges.emplace_back();
            edge.nodeA = e.a;
            edge.nodeB = e.b;
            edge.flip = e.flip;
        }
        ASSERT_TRUE(graph->Save());
        MemoryPool::Delete(graph);
    }

    // The game state's init step on the pending scene, its output captured.
    static std::string Init() {
        testing_support::CaptureOutput();
        GameInit();
        return testing_support::TakeCapturedOutput();
    }

    testing_support::TempDir dir_;
    std::filesystem::path previous_;
};

TEST_F(WaypointLabels, EachPointGetsANamedEditorObjectShowingItsNumberInASlot) {
    WriteGraph("Great Hall", 14, 3);
    testing_support::CaptureOutput();
    SceneManager::Init();
    testing_support::TakeCapturedOutput();
    // Counted after the scene manager's init but before the game state's, so the difference below
    // is what loading the scene adds: 14 waypoint labels and 3 wall labels.
    const std::size_t before = EditorObjects();
    const std::string output = Init();
    ASSERT_NE(CurrentWaypointGraph, nullptr);
    EXPECT_EQ(output.find("node labels not shown"), std::string::npos) << output;
    ASSERT_EQ(CurrentWaypointGraph->waypointLabels.size(), 14u);
    ASSERT_EQ(CurrentWaypointGraph->wallLabels.size(), 3u);
    EXPECT_EQ(EditorObjects(), before + 17);

    // Number 12 has two digits, so the name and text checks cover more than a single character.
    // Its position from Points is (12, 0, 0).
    const WaypointNode &node = CurrentWaypointGraph->waypoints[12];
    GameObject *label = CurrentWaypointGraph->waypointLabels[12];
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(node.label, label);
    EXPECT_EQ(label->GetName(), "WaypointNode_12");
    EXPECT_TRUE(label->isEditorObject);
    EXPECT_EQ(ObjectRegistry::MapOf(label), ObjectRegistry::Map::Editor);
    EXPECT_EQ(label->transform_.GetParent(), nullptr);
    EXPECT_EQ(ObjectRegistry::FindByName("WaypointNode_12"), nullptr) << "not one of the scene's objects";
    EXPECT_EQ(label->transform_.GetPosition(), node.position);
    EXPECT_EQ(label->transform_.localScale_, (Vector3D{1.0f, 1.0f, 1.0f}));
    const FontRenderer *font = label->GetComponent<FontRenderer>();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->textMultiline.text, "12") << "the text that is drawn";
    EXPECT_EQ(font->text, "12");
    EXPECT_EQ(font->indexFont.fontIndex, 0u);
    EXPECT_FLOAT_EQ(font->fontSize, 100.0f);
    EXPECT_TRUE(font->isBillboard);
    EXPECT_FALSE(font->isScreenSpace);
    ASSERT_GE(font->slotIndex_, 0);
    // The registry entry must be this very renderer, so the index held by the renderer and the
    // slot's content are checked against each other.
    EXPECT_EQ(VulkanSlotRegistries::FontRenderers.slots[static_cast<std::size_t>(font->slotIndex_)], font);
    // Also shows that no renderer outside the 17 labels holds a slot, which the slot counts in the
    // other tests rely on.
    EXPECT_EQ(VulkanSlotRegistries::FontRenderers.usedSlots.size(), 17u);

    // Wall points are numbered from 0 again, so a waypoint label and a wall label can share a
    // name. The name alone does not identify a label; the list it is in does.
    GameObject *wall = CurrentWaypointGraph->wallLabels[0];
    EXPECT_EQ(wall->GetName(), "WaypointNode_0");
    EXPECT_EQ(CurrentWaypointGraph->waypointLabels[0]->GetName(), "WaypointNode_0");
    EXPECT_EQ(wall->GetComponent<FontRenderer>()->textMultiline.text, "0");
    EXPECT_EQ(CurrentWaypointGraph->wallWaypoints[0].label, wall);
    // The wall normals come from the wall labels' positions: the first wall runs along +x.
    EXPECT_EQ(CurrentWaypointGraph->wallEdges[0].normal, (Vector3D{0.0f, 0.0f, -1.0f}));
}

TEST_F(WaypointLabels, InitAndPlayHideTheLabelsAndStopShowsThemAgain) {
    WriteGraph("Great Hall", 14, 3);
    testing_support::CaptureOutput();
    SceneManager::Init();
    testing_support::TakeCapturedOutput();
    Init();
    ASSERT_NE(CurrentWaypointGraph, nullptr);
    // One entry for each of the 14 + 3 labels. Comparing whole vectors checks the number of labels
    // along with their state.
    const std::vector<bool> hidden(17, false);
    const std::vector<bool> shown(17, true);
    EXPECT_EQ(Shown(), hidden) << "after the game state's init";
    testing_support::CaptureOutput();
    SceneManager::Stop();
    // This check gives the hidden ones their weight: Shown() also reports false for a label
    // without a renderer, so a graph of bare labels would pass as hidden but fail here.
    EXPECT_EQ(Shown(), shown) << "after stop";
    EXPECT_TRUE(SceneManager::Play());
    EXPECT_EQ(Shown(), hidden) << "after play";
    SceneManager::Stop();
    EXPECT_EQ(Shown(), shown) << "after the second stop";
    testing_support::TakeCapturedOutput();
    // Hiding keeps every slot: the labels are only switched off.
    EXPECT_EQ(VulkanSlotRegistries::FontRenderers.usedSlots.size(), 17u);
}

TEST_F(WaypointLabels, TheNextScenesGraphAndShutDownDestroyTheLabelsOnce) {
    WriteGraph("Great Hall", 14, 3);
    WriteGraph("Yard", 5, 2);
    testing_support::CaptureOutput();
    SceneManager::Init();
    testing_support::TakeCapturedOutput();
    const std::size_t before = EditorObjects();
    Init();
    ASSERT_NE(CurrentWaypointGraph, nullptr);
    // Uids are kept instead of pointers because these objects are destroyed by the scene change,
    // after which the pointers could no longer be used.
    std::vector<std::uint64_t> hallLabels;
    for (GameObject *label : AllLabels()) {
        hallLabels.push_back(label->uid_);
    }
    EXPECT_EQ(EditorObjects(), before + 17);

    // Scene 1 is Yard. The request comes first, then the old scene is unloaded, and the init step
    // that follows loads the pending scene.
    ASSERT_TRUE(SceneManager::GoToScene(1, false));
    testing_support::CaptureOutput();
    SceneManager::UnloadScene();
    testing_support::TakeCapturedOutput();
    const std::string output = Init();
    EXPECT_NE(output.find("Successfully loaded scene : Yard\n"), std::string::npos) << output;
    ASSERT_NE(CurrentWaypointGraph, nullptr);
    EXPECT_EQ(CurrentWaypointGraph->waypoints.size(), 5u);
    // Yard has 5 waypoints and 2 wall points. Had the Great Hall labels stayed, the count would be
    // before + 24.
    EXPECT_EQ(EditorObjects(), before + 7);
    for (std::uint64_t uid : hallLabels) {
        EXPECT_EQ(ObjectRegistry::FindInMap(ObjectRegistry::Map::Editor, uid), nullptr);
    }
    EXPECT_EQ(VulkanSlotRegistries::FontRenderers.usedSlots.size(), 7u);

    // Another editor object, which the asset manager's unload destroys; the graph destroys its own labels first.
    GameObject *other =
        GameObject::CreateEditorObject("Gizmo", {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
    ASSERT_NE(other, nullptr);
    testing_support::CaptureOutput();
    GameUnload();
    testing_support::TakeCapturedOutput();
    EXPECT_EQ(CurrentWaypointGraph, nullptr);
    // Zero and not the earlier count, since this unload empties the editor map, the gizmo
    // included.
    EXPECT_EQ(EditorObjects(), 0u);
    EXPECT_TRUE(VulkanSlotRegistries::FontRenderers.usedSlots.empty());
}

// 196 of the 256 slots are taken: the first 60 labels get one, the other 240 label objects are made all the same
// and one line says so. The queries read the points and the labels' positions, never the renderers, so they give
// what a graph without any renderer gives.
TEST_F(WaypointLabels, LabelsPastTheFreeSlotsAreMadeWithoutOneAndSaySoOnce) {
    const std::vector<Vector3D> points = Points(200, 0.0f);
    // The chain alone offers a single way between two points. The two long edges add shortcuts, so
    // the path search has routes to choose between.
    std::vector<EdgeEnds> edges = Chain(200);
    edges.push_back({0, 150});
    edges.push_back({20, 90});
    std::vector<Vector3D> wall;
    for (int i = 0; i < 100; ++i) {
        // The wall zigzags between z = 1 and z = -1 from x = 0 to x = 198, so it keeps crossing
        // the line of waypoints at z = 0.
        wall.push_back({static_cast<float>(i) * 2.0f, 0.0f, i % 2 == 0 ? 1.0f : -1.0f});
    }
    const std::vector<EdgeEnds> wallEdges = Chain(100);

    struct Answers {
        std::vector<bool> blocked;
        std::vector<WaypointNode *> nearest;
        std::vector<std::vector<int>> routes;
        std::vector<Vector3D> normals;
    };
    // Reads whichever graph is current, so the same questions can be put to the plain graph and
    // then to the labelled one.
    const auto ask = [] {
        Answers answers;
        for (int i = 0; i < 40; ++i) {
            const Vector3D from{static_cast<float>(i) * 5.0f, 0.0f, -4.0f};
            // Every start lies at z = -4. An even i aims past the zigzag to z = 4, while an odd i
            // stops at z = -2, short of the wall. This yields both blocked and clear lines.
            const Vector3D to{static_cast<float>(i) * 3.0f + 1.0f, 0.0f, i % 2 == 0 ? 4.0f : -2.0f};
            answers.blocked.push_back(WaypointGraph::IsBlocked(from, to));
            answers.nearest.push_back(WaypointGraph::FindNearestVisibleNode(from));
            // Routes are stored as indices because node pointers from two graphs cannot be
            // compared. Goals run from 199 down to 82, starts from 0 up to 39, so start and goal
            // never coincide.
            answers.routes.push_back(testing_support::RouteIndices(
                WaypointGraph::FindPath(&CurrentWaypointGraph->waypoints[static_cast<std::size_t>(i)],
                                        &CurrentWaypointGraph->waypoints[static_cast<std::size_t>(199 - i * 3)])));
        }
        for (const WaypointEdge &edge : CurrentWaypointGraph->wallEdges) {
            answers.normals.push_back(edge.normal);
        }
        return answers;
    };

    // The hooks are shared by all graphs. They are emptied just while the plain graph is made and
    // put back at once, so that the second graph gets its labels.
    const WaypointGraph::LabelHooks hooks = WaypointGraph::Labels;
    WaypointGraph::Labels = {};
    testing_support::CaptureOutput();
    WaypointGraph *plain = testing_support::MakeCurrentGraph(points, edges, wall, wallEdges);
    WaypointGraph::Labels = hooks;
    EXPECT_EQ(testing_support::TakeCapturedOutput(), "");
    const Answers expected = ask();
    // Node pointers of the plain graph, as indices.
    std::vector<long> expectedNearest;
    // Must run before the plain graph is deleted, as the stored pointers lead into its waypoint
    // list. Subtracting the start of the list gives the index, and -1 stands for no visible node.
    for (WaypointNode *node : expected.nearest) {
        expectedNearest.push_back(node == nullptr ? -1 : node - plain->waypoints.data());
    }
    testing_support::DeleteCurrentGraph();
    EXPECT_GT(std::count(expected.blocked.begin(), expected.blocked.end(), true), 0);
    EXPECT_GT(std::count(expected.blocked.begin(), expected.blocked.end(), false), 0);

    std::vector<GameObject *> holders;
    for (int i = 0; i < 196; ++i) {
        GameObject *holder = Make("Holder");
        holder->AddComponent<FontRenderer>()->OnInstantiate();
        holders.push_back(holder);
    }
    ASSERT_EQ(VulkanSlotRegistries::FontRenderers.freeSlots.size(), 60u);
    testing_support::CaptureOutput();
    WaypointGraph *graph = testing_support::MakeCurrentGraph(points, edges, wall, wallEdges);
    // Hiding and showing happen inside the capture, so a repeat of the message from either call
    // would break the exact comparison.
    WaypointGraph::HideNodeLabels();
    WaypointGraph::ShowNodeLabels();
    // 200 waypoints and 100 wall points make 300 labels; 60 find a slot, which leaves 240.
    EXPECT_EQ(testing_support::TakeCapturedOutput(),
              "WaypointGraph: 240 node labels not shown (no font-renderer slot)\n");

    const std::vector<GameObject *> labels = AllLabels();
    ASSERT_EQ(labels.size(), 300u);
    int inSlots = 0;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const FontRenderer *font = labels[i]->GetComponent<FontRenderer>();
        ASSERT_NE(font, nullptr);
        inSlots += font->slotIndex_ >= 0 ? 1 : 0;
        // Labels take slots in the order of the list, so waypoints 0 to 59 have one, while
        // waypoints 60 to 199 and the wall labels have none. A negative index means no slot.
        EXPECT_EQ(font->slotIndex_ >= 0, i < 60) << i;
    }
    EXPECT_EQ(inSlots, 60);
    EXPECT_EQ(labels[299]->GetName(), "WaypointNode_99");

    const Answers answers = ask();
    EXPECT_EQ(answers.blocked, expected.blocked);
    EXPECT_EQ(answers.routes, expected.routes);
    EXPECT_EQ(answers.normals, expected.normals);
    std::vector<long> nearest;
    for (WaypointNode *node : answers.nearest) {
        nearest.push_back(node == nullptr ? -1 : node - graph->waypoints.data());
    }
    EXPECT_EQ(nearest, expectedNearest);

    testing_support::DeleteCurrentGraph();
    // The 60 slots come back while the holders still keep their 196. A higher number would mean
    // that labels without a slot had released one.
    EXPECT_EQ(VulkanSlotRegistries::FontRenderers.freeSlots.size(), 60u);
    for (GameObject *&holder : holders) {
        GameObject::Destroy(holder);
    }
}

} // namespace
