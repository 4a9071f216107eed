// Behaviour agents on scene files, run by the game state's own passes on the headless platform (manual clock), with
// trees built here from scripted leaves: what an agent does with and without its tree, separate instances per
// agent, restarts, pausing by disabling, clones, the free step, the property table and a prefab round trip, and
// a frame of 200 agents that takes no memory at all.
#include "EngineLib/AI/BehaviourAgent.h"
#include "EngineLib/AI/C_Selector.h"
#include "EngineLib/AI/C_Sequencer.h"
#include "EngineLib/AI/N_Root.h"
#include "EngineLib/App/GameStates.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Input.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Core/Window.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/BehaviourNode.h"
#include "EngineLib/Objects/BehaviourTree.h"
#include "EngineLib/Objects/ComponentRegistry.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/Prefab.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Properties/PrefabSerializer.h"
#include "EngineLib/Properties/SceneSerializer.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/CountingAllocator.h"
#include "tests/support/EngineState.h"
#include "tests/support/PoolBlocks.h"
#include "tests/support/ScriptedLeaf.h"
#include "tests/support/TableRows.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <new>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace BehaviourTreeNamespace;
using testing_support::Adopt;
using testing_support::ScriptedLeaf;

// Loads agents from scene text through GameInit, drives them with GameUpdate and reads the effect
// off counters in the scripted leaves of their trees. The order matters: a test enters its tree
// asset in AssetManager::BehaviourTreeMap first, because an agent takes its instance of the named
// tree during init, and only then starts the scene. A frame then goes from GameUpdate through the
// agent to the top node of its instance and down to the leaves. GameFree ends the run and destroys
// the instances, while the assets stay in their map until TearDown deletes them.
constexpr float kStep = 0.016666668f;

// The engine reset, a window with the focus and key states, the start-up's fixed step; tree assets are made by
// the test. Afterwards the game state's free step runs, the tree assets go, and the pool must hold no more blocks
// than before the test.
class AgentLoop : public testing_support::EngineStateTest {
protected:
    void SetUp() override {
        EngineStateTest::SetUp();
        // A page is added only when the pool has none, so the fixture also works when an earlier
        // test left its pages in place.
        if (MemoryPool::Pages.empty()) {
            MemoryPool::AddPage(0x10000);
        }
        ASSERT_NE(Window::RegisterWindowClass(nullptr), 0);
        Window::Token = Window::Create("Lumenwick", 1);
        ASSERT_NE(Window::Token, nullptr);
        Input::InitKeyStates();
        FixedTimeStep = kStep;
        // Taken last, so that whatever the steps above took from the pool is part of the baseline
        // and is not reported as left behind.
        blocksBefore_ = testing_support::BlocksInUse();
    }
    void TearDown() override {
        testing_support::CaptureOutput();
        // Some tests have already called GameFree themselves, so the free step has to stand being
        // run twice in a row.
        GameFree();
        testing_support::TakeCapturedOutput();
        EXPECT_TRUE(AssetManager::BehaviourTreeInstanceMap.empty());
        // The loop relies on a deleted tree leaving its own map entry alone, since erasing it
        // would invalidate the iteration. The clear below then drops the dangling pointers.
        for (auto &[uid, tree] : AssetManager::BehaviourTreeMap) {
            MemoryPool::Delete(tree);
        }
        AssetManager::BehaviourTreeMap.clear();
        EXPECT_EQ(testing_support::BlocksInUse(), blocksBefore_) << "pool blocks left behind";
        EngineStateTest::TearDown();
    }

    // A tree asset of that name over the root, entered in the tree map as the tree reader enters one.
    static BehaviourTree *AddTree(const std::string &name, BehaviourNode *root) {
        // The map is keyed by the uid the new tree carries, not by its name. The tree belongs to
        // the map from here on, and TearDown deletes it there.
        BehaviourTree *tree = MemoryPool::New<BehaviourTree>(root, name);
        AssetManager::BehaviourTreeMap.emplace(tree->uid_, tree);
        return tree;
    }
    template <class T, class... Children> static BehaviourNode *Node(Children *...children) {
        // The fold over the comma adopts the children from left to right, so their order in the
        // tree is the order written in the call, whatever order the arguments were evaluated in.
        // With no children it expands to nothing and leaves a bare node.
        BehaviourNode *node = MemoryPool::New<T>();
        (Adopt(node, children), ...);
        return node;
    }

    // The game state's init step on the scene file, then the output of the load is dropped.
    static void Start(const std::string &scenePath, const std::string &sceneName) {
        // Both pending values have to be in place before GameInit, which loads the scene they
        // name. The assertion at the end leaves only this helper, not the test that called it, so
        // tests check the agent they look up next.
        SceneManager::PendingScenePath = scenePath;
        SceneManager::PendingSceneName = sceneName;
        testing_support::CaptureOutput();
        GameInit();
        testing_support::TakeCapturedOutput();
        ASSERT_NE(SceneManager::CurrentScene, nullptr) << scenePath;
    }
    static void StartFixture(const std::string &scene) {
        // The scene's name doubles as the name of its fixture file, so "Pair" loads
        // BehaviourAgent/Pair.scn below the fixture directory.
        Start(std::string(std::getenv("LUMENWICK_FIXTURES")) + "/BehaviourAgent/" + scene + ".scn", scene);
    }
    // Passes of the game state's update; what they printed.
    static std::string Frames(int count) {
        // Returning the captured text lets a test demand silence by comparing it with an empty
        // string. Tests that only want the frames to pass ignore it.
        testing_support::CaptureOutput();
        for (int i = 0; i < count; ++i) {
            GameUpdate();
        }
        return testing_support::TakeCapturedOutput();
    }
    static BehaviourAgent *AgentOf(const std::string &objectName) {
        // A missing object and an object without an agent both give null. The lookup runs afresh
        // on each call, which a test needs after GameFree and a new start, when an agent pointer
        // from the earlier scene is no longer good.
        GameObject *object = ObjectRegistry::FindByName(objectName);
        return object == nullptr ? nullptr : object->GetComponent<BehaviourAgent>();
    }
    static BehaviourNode *RootOf(BehaviourAgent *agent) {
        // Null stands for an agent whose reference leads to no tree. The agent itself is
        // dereferenced unchecked, so callers assert it first.
        BehaviourTree *tree = agent->tree.Get();
        return tree == nullptr ? nullptr : tree->root;
    }
    static std::vector<BehaviourNode *> Nodes(BehaviourNode *node) {
        // Collects the subtree in pre-order, the node itself before its children, so
        // Root[Sequencer[Watch]] gives three entries with the root in front.
        std::vector<BehaviourNode *> out{node};
        for (BehaviourNode *child : node->children) {
            const auto below = Nodes(child);
            out.insert(out.end(), below.begin(), below.end());
        }
        return out;
    }

    std::size_t blocksBefore_ = 0;
};

TEST_F(AgentLoop, TheDefaultAgentRunsTheTreeNamedDefaultAndWithoutOneDoesNothingSilently) {
    // A tree under another name makes the map non-empty, so an agent that fell back to just any
    // tree would be caught below.
    AddTree("Elsewhere", Node<N_Root>(testing_support::Runs()));
    StartFixture("Defaults");
    BehaviourAgent *idle = AgentOf("Idle");
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(idle->data_.treeName, "Default");
    EXPECT_FALSE(idle->tree.IsSet());
    EXPECT_EQ(Frames(5), "");
    EXPECT_FALSE(idle->tree.IsSet());
    EXPECT_TRUE(AssetManager::BehaviourTreeInstanceMap.empty());

    // With a tree of that name, the same scene runs it.
    testing_support::CaptureOutput();
    // The first scene has to go before the second start. The tree is added in between because an
    // agent looks for it during init; the five frames above did not make the idle agent pick one
    // up.
    GameFree();
    testing_support::TakeCapturedOutput();
    AddTree("Default", Node<N_Root>(testing_support::Runs("Watch")));
    StartFixture("Defaults");
    idle = AgentOf("Idle");
    ASSERT_NE(idle, nullptr);
    ASSERT_NE(RootOf(idle), nullptr);
    EXPECT_EQ(Frames(4), "");
    auto *watch = dynamic_cast<ScriptedLeaf *>(RootOf(idle)->children[0]);
    ASSERT_NE(watch, nullptr);
    // Four frames make one enter and four updates: the first frame enters the leaf and updates it
    // in the same pass, and the other three only update it.
    EXPECT_EQ(watch->enters, 1);
    EXPECT_EQ(watch->updates, 4);
}

TEST_F(AgentLoop, TwoAgentsOfOneTreeGetTheirOwnInstancesBoundOnceAndAdvanceApart) {
    BehaviourTree *asset = AddTree("Patrol", Node<N_Root>(Node<C_Sequencer>(testing_support::Runs("Watch"))));
    StartFixture("Pair");
    BehaviourAgent *a = AgentOf("Guard A");
    BehaviourAgent *b = AgentOf("Guard B");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // One instance for each guard; the asset itself is kept in the other map and is not counted
    // here.
    ASSERT_EQ(AssetManager::BehaviourTreeInstanceMap.size(), 2u);
    BehaviourTree *treeA = a->tree.Get();
    BehaviourTree *treeB = b->tree.Get();
    ASSERT_NE(treeA, nullptr);
    ASSERT_NE(treeB, nullptr);
    EXPECT_NE(treeA, treeB);
    EXPECT_NE(treeA->uid_, treeB->uid_);
    // An instance is referenced directly, without an owner object, and the reference still carries
    // the name of the asset it was made from.
    EXPECT_TRUE(a->tree.IsResolved());
    EXPECT_EQ(a->tree.ownerId, 0u);
    EXPECT_FALSE(a->tree.flags & ObjectRef<BehaviourTree>::kHasOwner);
    EXPECT_EQ(a->tree.assetName, "Patrol");

    // Every node of an instance has its own agent and has bound once; no node is shared.
    std::set<BehaviourNode *> seen;
    // One set serves both trees, so a node that appeared twice within an instance or in both of
    // them would make the insert fail.
    for (auto [agent, tree] : {std::pair{a, treeA}, std::pair{b, treeB}}) {
        for (BehaviourNode *node : Nodes(tree->root)) {
            EXPECT_TRUE(seen.insert(node).second);
            EXPECT_EQ(node->agent, agent);
            if (auto *leaf = dynamic_cast<ScriptedLeaf *>(node)) {
                EXPECT_EQ(leaf->binds, 1);
                EXPECT_EQ(leaf->agentOnBind, agent);
            }
        }
    }
    for (BehaviourNode *node : Nodes(asset->root)) {
        EXPECT_EQ(seen.count(node), 0u);
        EXPECT_EQ(node->agent, nullptr) << "the asset is never bound";
    }

    // The first pass enters the root (resetting the instance) and updates it at once.
    treeA->root->children[0]->state = NodeState::Exited;
    // The sequencer was marked Exited by hand just above, and driving leaves an exited node
    // untouched. Finding it Running after this frame therefore proves that entering the root reset
    // what lies below it.
    EXPECT_EQ(Frames(1), "");
    auto *watchA = dynamic_cast<ScriptedLeaf *>(treeA->root->children[0]->children[0]);
    auto *watchB = dynamic_cast<ScriptedLeaf *>(treeB->root->children[0]->children[0]);
    EXPECT_EQ(treeA->root->state, NodeState::Running);
    EXPECT_EQ(treeA->root->children[0]->state, NodeState::Running);
    EXPECT_EQ(watchA->enters, 1);
    EXPECT_EQ(watchA->updates, 1);

    // A disabled agent keeps its tree where it was; enabled again, the running leaf goes on, not restarted.
    b->isEnabled = false;
    // Both leaves stand at one update here. Three frames with only A enabled make 4 and 1, and the
    // two frames after B is enabled again make 6 and 3.
    Frames(3);
    EXPECT_EQ(watchA->updates, 4);
    EXPECT_EQ(watchB->updates, 1);
    b->isEnabled = true;
    Frames(2);
    EXPECT_EQ(watchA->updates, 6);
    EXPECT_EQ(watchB->updates, 3);
    EXPECT_EQ(watchB->enters, 1);
    // All that running changed the instances only; the asset's own leaf is still as it was built.
    EXPECT_EQ(asset->root->children[0]->children[0]->state, NodeState::NotStarted);
}

TEST_F(AgentLoop, ATreeWhoseTopIsASequencerThatSucceedsAtOnceIsRestartedEveryFrame) {
    AddTree("Quick", Node<C_Sequencer>(testing_support::Succeeds("Done")));
    StartFixture("Quick");
    BehaviourAgent *runner = AgentOf("Runner");
    ASSERT_NE(runner, nullptr);
    BehaviourNode *top = RootOf(runner);
    ASSERT_NE(top, nullptr);
    auto *done = dynamic_cast<ScriptedLeaf *>(top->children[0]);
    // There is no N_Root here to restart a finished child, so the agent has to do it. If it did
    // not, the second frame would find an exited top and the three counts would stay at 1.
    for (int frame = 1; frame <= 4; ++frame) {
        SCOPED_TRACE(frame);
        Frames(1);
        EXPECT_EQ(done->enters, frame);
        EXPECT_EQ(done->updates, frame);
        EXPECT_EQ(done->exits, frame);
        EXPECT_EQ(top->state, NodeState::NotStarted) << "the agent puts the finished top back";
        // Only the state is put back. The result of the finished run stays readable until the next
        // enter clears it.
        EXPECT_EQ(top->result, NodeResult::Success);
    }
}

TEST_F(AgentLoop, ACloneSharesItsSourcesInstanceUntilItsOwnInit) {
    AddTree("Patrol", Node<N_Root>(testing_support::Runs("Watch")));
    StartFixture("Pair");
    BehaviourAgent *a = AgentOf("Guard A");
    ASSERT_NE(a, nullptr);
    auto *clone = dynamic_cast<BehaviourAgent *>(a->Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->data_.treeName, "Patrol");
    // Cloning copies the reference, not the tree, so at this point both agents point at one
    // instance whose nodes are bound to the source.
    EXPECT_EQ(clone->tree.Get(), a->tree.Get());
    EXPECT_EQ(clone->tree.uid, a->tree.uid);

    // The clone is not part of the scene, so its init is called by hand. It replaces the shared
    // reference with a new instance, the third beside those of the two guards.
    clone->OnInit();
    BehaviourTree *own = clone->tree.Get();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, a->tree.Get());
    EXPECT_EQ(AssetManager::BehaviourTreeInstanceMap.size(), 3u);
    for (BehaviourNode *node : Nodes(own->root)) {
        EXPECT_EQ(node->agent, clone);
    }
    // The clone's init must not rebind the instance it shared until then, or the source's nodes
    // would act for the wrong agent.
    EXPECT_EQ(RootOf(a)->agent, a);
    // The test made the clone outside the scene, so it has to delete it itself. Its instance stays
    // in the map and goes with the others in the free step.
    MemoryPool::Delete(static_cast<Component *>(clone));
    EXPECT_EQ(AssetManager::BehaviourTreeInstanceMap.size(), 3u) << "an agent never frees its instance";
}

TEST_F(AgentLoop, TheFreeStepDestroysEveryInstanceAndItsNodes) {
    AddTree("Patrol", Node<N_Root>(Node<C_Selector>(testing_support::Fails(), testing_support::Runs())));
    StartFixture("Pair");
    Frames(3);
    ASSERT_EQ(AssetManager::BehaviourTreeInstanceMap.size(), 2u);
    // The addresses are gathered while the trees still exist: for each of the two instances the
    // tree and its four nodes, ten blocks in all. Afterwards they are only looked up in the pool,
    // not dereferenced.
    std::vector<const void *> blocks;
    for (auto &[uid, tree] : AssetManager::BehaviourTreeInstanceMap) {
        blocks.push_back(tree);
        for (BehaviourNode *node : Nodes(tree->root)) {
            blocks.push_back(node);
        }
    }
    testing_support::CaptureOutput();
    GameFree();
    testing_support::TakeCapturedOutput();
    EXPECT_TRUE(AssetManager::BehaviourTreeInstanceMap.empty());
    for (const void *block : blocks) {
        EXPECT_FALSE(testing_support::BlockInUse(block));
    }
    EXPECT_EQ(AssetManager::BehaviourTreeMap.size(), 1u) << "the assets stay";
}

TEST_F(AgentLoop, ThePropertyTableAndAPrefabWithAnAgentRoundTripTheTreeName) {
    // The 15 in the row of data_ is the same number that the prefab text below and AgentScene
    // write as the variable's Type.
    testing_support::ExpectTableRows(BehaviourAgent::PropertyTable(), "BehaviourAgent",
                                     {{"Component", 41, 0, nullptr}, {"data_", 15, 0, "Behaviour tree data"}});
    GameObject *object = MemoryPool::New<GameObject>("Named", Vector3D(), Vector3D(), Vector3D(1.0f, 1.0f, 1.0f));
    ASSERT_NE(object, nullptr);
    // The registry finds the component under the string "class BehaviourAgent", the same one that
    // the scene and prefab texts carry as the component's name.
    Component *added = ComponentRegistry::AddComponent("class BehaviourAgent", object);
    ASSERT_NE(dynamic_cast<BehaviourAgent *>(added), nullptr);
    GameObject::Destroy(object);

    const std::string prefabText = "$0Prefab{\n  Name : {Sentry}\n  UID : {900077}\n  $1GameObject{\n"
                                   "    Name : {Sentry}\n    Tag : {NoCollision}\n    UID : {4611686018427389101}\n"
                                   "    isActive : {1}\n    isActiveSelf : {1}\n    Parent : {0}\n"
                                   "    Local Position : {0.000000, 0.000000, 0.000000}\n"
                                   "    Local Rotation : {0.000000, 0.000000, 0.000000}\n"
                                   "    Local Scale : {1.000000, 1.000000, 1.000000}\n"
                                   "    $2Component{\n      Name : {class BehaviourAgent}\n      $3Variable{\n"
                                   "        Name : {BehaviourAgent/data_}\n        Type : {15}\n"
                                   "        Value : {Turret Tree}\n      }\n    }\n  }\n}\n";
    std::istringstream in(prefabText);
    testing_support::CaptureOutput();
    // No tree called "Turret Tree" exists yet, and reading the prefab still prints nothing: until
    // an agent's init the name is plain data.
    Prefab *prefab = Serializer::ReadPrefab(in);
    EXPECT_EQ(testing_support::TakeCapturedOutput(), "");
    ASSERT_NE(prefab, nullptr);
    ASSERT_NE(prefab->root_, nullptr);
    ASSERT_NE(prefab->root_->GetComponent<BehaviourAgent>(), nullptr);
    EXPECT_EQ(prefab->root_->GetComponent<BehaviourAgent>()->data_.treeName, "Turret Tree");

    // An instance in a scene, written and read back, still names the tree, and its init takes an instance of it.
    AddTree("Turret Tree", Node<N_Root>(testing_support::Runs()));
    Scene *scene = MemoryPool::New<Scene>("Range");
    GameObject *sentry = prefab->Instantiate(0);
    ASSERT_NE(sentry, nullptr);
    // Hanging the instance under the scene's root is what makes it part of the scene that is
    // written out.
    sentry->transform_.SetParent(scene->root_);
    testing_support::TempDir dir;
    const std::string path = (dir.Path() / "Range.scn").string();
    ASSERT_TRUE(Serializer::WriteScene(scene, path));
    // The written scene is deleted before the file is loaded, so the agent examined below has its
    // tree name from the file and not from memory.
    MemoryPool::Delete(scene);
    Start(path, "Range");
    BehaviourAgent *read = AgentOf("Sentry");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->data_.treeName, "Turret Tree");
    ASSERT_NE(RootOf(read), nullptr);
    EXPECT_EQ(AssetManager::FindBehaviourTree("Turret Tree")->treeName, "Turret Tree");

    // The scene is freed before the prefab it came from is deleted; TearDown then runs the free
    // step once more.
    testing_support::CaptureOutput();
    GameFree();
    testing_support::TakeCapturedOutput();
    // A prefab takes itself out of the map when it goes.
    MemoryPool::Delete(prefab);
    EXPECT_TRUE(AssetManager::PrefabMap.empty());
}

// Scene text of n objects, each with an agent of the tree.
std::string AgentScene(int count, const std::string &tree) {
    std::string text = "$0Scene{\r\n  Name : {Crowd}\r\n";
    for (int i = 0; i < count; ++i) {
        // The index keeps names and UIDs distinct: object 0 is "Agent 0" with UID 10000, and
        // object 199 is "Agent 199" with UID 10199.
        text += "  $1GameObject{\r\n    Name : {Agent " + std::to_string(i) +
                "}\r\n    Tag : {NoCollision}\r\n"
                "    UID : {" +
                std::to_string(10000 + i) +
                "}\r\n    isActive : {1}\r\n    isActiveSelf : {1}\r\n"
                "    Parent : {0}\r\n    Local Position : {0.000000, 0.000000, 0.000000}\r\n"
                "    Local Rotation : {0.000000, 0.000000, 0.000000}\r\n"
                "    Local Scale : {1.000000, 1.000000, 1.000000}\r\n    $2Component{\r\n"
                "      Name : {class BehaviourAgent}\r\n      $3Variable{\r\n        Name : {BehaviourAgent/data_}\r\n"
                "        Type : {15}\r\n        Value : {" +
                tree + "}\r\n      }\r\n    }\r\n  }\r\n";
    }
    return text + "}\r\n";
}

TEST_F(AgentLoop, TwoHundredAgentsTakeNoPoolOrHeapBlockAfterTheirFirstFrame) {
    // Root[Selector[Sequencer[runs 3, fails], Sequencer[succeeds, runs 2, succeeds]]]: restarts, passes and
    // finishes every few frames.
    AddTree("Crowd",
            Node<N_Root>(Node<C_Selector>(Node<C_Sequencer>(testing_support::RunsFor(3), testing_support::Fails()),
                                          Node<C_Sequencer>(testing_support::Succeeds(), testing_support::RunsFor(2),
                                                            testing_support::Succeeds()))));
    testing_support::TempDir dir;
    const std::string path = (dir.Path() / "Crowd.scn").string();
    // Binary mode keeps the \r\n line ends of the text as they are. The stream is a temporary, so
    // the file is flushed and closed at the end of this statement, before Start reads it.
    std::ofstream(path, std::ios::binary) << AgentScene(200, "Crowd");
    Start(path, "Crowd");
    ASSERT_EQ(AssetManager::BehaviourTreeInstanceMap.size(), 200u);
    // Whatever the agents take on their first frame is taken here, outside the measured stretch.
    Frames(1);

    // The count sees a block the test takes itself.
    {
        const testing_support::LargestAllocationScope scope;
        // A string of 64 characters allocated with new takes at least one heap block. Without this
        // check a counter that saw nothing would let the zero below pass.
        std::string *kept = new std::string(64, 'x');
        EXPECT_GE(scope.Count(), 1u);
        delete kept;
    }

    const std::size_t blocks = testing_support::BlocksInUse();
    std::size_t heapBlocks = 0;
    {
        const testing_support::LargestAllocationScope scope;
        // GameUpdate is called directly because Frames captures output and builds a string, which
        // could itself take heap blocks inside the scope.
        for (int frame = 0; frame < 100; ++frame) {
            GameUpdate();
        }
        // The count is read inside the scope but compared after it, so the expectation's own work
        // is not counted.
        heapBlocks = scope.Count();
    }
    EXPECT_EQ(heapBlocks, 0u);
    EXPECT_EQ(testing_support::BlocksInUse(), blocks);

    // The frames did drive the trees.
    BehaviourAgent *last = AgentOf("Agent 199");
    ASSERT_NE(last, nullptr);
    // The path leads from the root through the selector and its first sequencer to the leaf that
    // runs for three.
    auto *first = dynamic_cast<ScriptedLeaf *>(RootOf(last)->children[0]->children[0]->children[0]);
    ASSERT_NE(first, nullptr);
    // More than ten enters within the 101 frames mean at least ten restarts, so the zero above
    // covers re-entering and resetting the trees, not just a leaf that keeps running.
    EXPECT_GT(first->enters, 10);
}

} // namespace
