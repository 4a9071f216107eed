// The driving rule and the six core node types over scripted leaves: a table of small trees, each driven a number
// of times, with what every node must show afterwards; the recursive operations over a subtree.
#include "EngineLib/Objects/BehaviourNode.h"
#include "EngineLib/AI/C_Selector.h"
#include "EngineLib/AI/C_Sequencer.h"
#include "EngineLib/AI/D_AlwaysSucceed.h"
#include "EngineLib/AI/D_Inverter.h"
#include "EngineLib/AI/N_None.h"
#include "EngineLib/AI/N_Root.h"
#include "EngineLib/Core/MemoryPool.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/PoolBlocks.h"
#include "tests/support/ScriptedLeaf.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace BehaviourTreeNamespace;
using testing_support::Adopt;
using testing_support::Fails;
using testing_support::Runs;
using testing_support::ScriptedLeaf;
using testing_support::Succeeds;

// Drives small trees by hand with BehaviourNode::Drive, without agent or scene, and checks the
// state and result of their nodes and the calls their leaves counted. One drive enters a node that
// has not started, updates it while it runs and exits it once it is finished, so a quick leaf can
// go through all three in one drive. A sequencer or selector makes as many passes per drive as it
// has children, and most expected counts follow from that. Trees handed to Keep are deleted in
// TearDown, which also checks that their pool blocks came free.
constexpr const char *kNoneLine = "Error! Why is behaviour tree running a 'None' type node??\n";

// A fresh pool page when there is none; every tree a test made is freed afterwards, and none of its nodes may
// still be in use then.
class BehaviourDriving : public ::testing::Test {
protected:
    void SetUp() override {
        // TearDown gives no page back, so a later test in the same process finds this one and adds
        // none.
        if (MemoryPool::Pages.empty()) {
            MemoryPool::AddPage(0x10000);
        }
    }
    void TearDown() override {
        for (BehaviourNode *root : roots_) {
            std::vector<const void *> blocks;
            // The addresses have to be gathered before the delete, because the children can no
            // longer be reached after it. Deleting the top node alone must free the whole subtree.
            Collect(root, blocks);
            MemoryPool::Delete(root);
            for (const void *block : blocks) {
                EXPECT_FALSE(testing_support::BlockInUse(block));
            }
        }
    }

    template <class T, class... Children> BehaviourNode *Node(Children *...children) {
        // Children are adopted from left to right as written, which fixes the order in which a
        // selector or sequencer takes them. No children gives an empty node, as the cases with []
        // need.
        BehaviourNode *node = MemoryPool::New<T>();
        (Adopt(node, children), ...);
        return node;
    }
    BehaviourNode *Keep(BehaviourNode *root) {
        // Only the top node of a tree belongs here. A child kept as well would be deleted a second
        // time after its parent had taken it along.
        roots_.push_back(root);
        return root;
    }
    static void Collect(const BehaviourNode *node, std::vector<const void *> &out) {
        out.push_back(node);
        for (const BehaviourNode *child : node->children) {
            Collect(child, out);
        }
    }

    std::vector<BehaviourNode *> roots_;
};

ScriptedLeaf *Leaf(const BehaviourNode *node, std::size_t child) {
    // An index past the last child throws from at(), while a child that is not a scripted leaf
    // gives null.
    return dynamic_cast<ScriptedLeaf *>(node->children.at(child));
}

std::uint64_t CurrentChild(const BehaviourNode *node) {
    // The two composites each have a currentChild of their own, hence the two casts. The second is
    // a reference cast, so a node of another type throws std::bad_cast instead of returning a
    // number.
    if (const auto *selector = dynamic_cast<const C_Selector *>(node)) {
        return selector->currentChild;
    }
    return dynamic_cast<const C_Sequencer &>(*node).currentChild;
}

// One call count of a leaf: enters, updates, exits.
struct Calls {
    // Comparing the three counts as one value lets a single expectation show the whole call
    // pattern: {1, 3, 0} is a leaf entered once, updated three times and still running.
    int enters;
    int updates;
    int exits;
    bool operator==(const Calls &) const = default;
};
Calls CallsOf(const ScriptedLeaf *leaf) {
    return {leaf->enters, leaf->updates, leaf->exits};
}
// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of Calls. Without it a failed comparison would print the raw bytes of the struct.
void PrintTo(const Calls &c, std::ostream *os) {
    *os << "{" << c.enters << ", " << c.updates << ", " << c.exits << "}";
}

TEST_F(BehaviourDriving, TreesDrivenByTheRuleShowTheStatesResultsAndCallsOfTheirNodes) {
    struct Case {
        const char *tree;
        std::string printed;
        // The tree is built only when its case comes up in the loop, so nodes are not taken from
        // the pool while the table is being filled.
        std::function<BehaviourNode *()> build;
        int drives;
        // Checked after each drive (1-based) with the tree's top node.
        std::function<void(BehaviourNode *, int)> check;
    };
    // One line for each of the three passes that the sequencer with the N_None child makes in its
    // single drive.
    const std::string kNoneLines = std::string(kNoneLine) + kNoneLine + kNoneLine;
    const std::vector<Case> cases = {
        {"Selector[F, F, S]", "", [&] { return Node<C_Selector>(Fails(), Fails(), Succeeds()); }, 1,
         [](BehaviourNode *top, int) {
             // Three children give three passes. Each failure moves the selector on to the next
             // child, so all three leaves run from enter to exit within one drive.
             for (std::size_t i = 0; i < 3; ++i) {
                 EXPECT_EQ(CallsOf(Leaf(top, i)), (Calls{1, 1, 1})) << "child " << i;
                 EXPECT_EQ(Leaf(top, i)->state, NodeState::Exited) << "child " << i;
             }
             EXPECT_EQ(Leaf(top, 0)->result, NodeResult::Failure);
             EXPECT_EQ(Leaf(top, 1)->result, NodeResult::Failure);
             EXPECT_EQ(Leaf(top, 2)->result, NodeResult::Success);
             EXPECT_EQ(top->result, NodeResult::Success);
             EXPECT_EQ(top->state, NodeState::Exited);
         }},
        {"Sequencer[R, S, S]", "", [&] { return Node<C_Sequencer>(Runs(), Succeeds(), Succeeds()); }, 1,
         [](BehaviourNode *top, int) {
             // All three passes go to the first child because it does not finish: the first pass
             // enters and updates it, the other two only update it, which makes {1, 3, 0}.
             EXPECT_EQ(CallsOf(Leaf(top, 0)), (Calls{1, 3, 0}));
             EXPECT_EQ(CallsOf(Leaf(top, 1)), (Calls{0, 0, 0}));
             EXPECT_EQ(top->state, NodeState::Running);
             EXPECT_EQ(top->result, NodeResult::None);
             EXPECT_EQ(CurrentChild(top), 0u);
         }},
        {"Sequencer[S, R, S]", "", [&] { return Node<C_Sequencer>(Succeeds(), Runs(), Succeeds()); }, 1,
         [](BehaviourNode *top, int) {
             // The first pass finishes child 0. The second enters and updates child 1, the third
             // updates it again, and the drive ends before child 2 is reached.
             EXPECT_EQ(CallsOf(Leaf(top, 0)), (Calls{1, 1, 1}));
             EXPECT_EQ(CallsOf(Leaf(top, 1)), (Calls{1, 2, 0}));
             EXPECT_EQ(CallsOf(Leaf(top, 2)), (Calls{0, 0, 0}));
             EXPECT_EQ(top->state, NodeState::Running);
             EXPECT_EQ(CurrentChild(top), 1u);
         }},
        {"Selector[]", "", [&] { return Node<C_Selector>(); }, 5,
         [](BehaviourNode *top, int) {
             // No children means no passes, so nothing can decide a result and the selector keeps
             // running through all five drives.
             EXPECT_EQ(top->state, NodeState::Running);
             EXPECT_EQ(top->result, NodeResult::None);
         }},
        {"Sequencer[]", "", [&] { return Node<C_Sequencer>(); }, 5,
         [](BehaviourNode *top, int) {
             EXPECT_EQ(top->state, NodeState::Running);
             EXPECT_EQ(top->result, NodeResult::None);
         }},
        {"Inverter[S]", "", [&] { return Node<D_Inverter>(Succeeds()); }, 1,
         [](BehaviourNode *top, int) {
             // The child's Success is turned into Failure on the decorator alone, and both nodes
             // are through within the one drive.
             EXPECT_EQ(top->result, NodeResult::Failure);
             EXPECT_EQ(top->state, NodeState::Exited);
             EXPECT_EQ(Leaf(top, 0)->result, NodeResult::Success) << "an exit keeps the result";
         }},
        {"Inverter[R]", "", [&] { return Node<D_Inverter>(Runs()); }, 1,
         [](BehaviourNode *top, int) {
             // A child that is still running has no result to invert, so the decorator runs on
             // with None.
             EXPECT_EQ(top->state, NodeState::Running);
             EXPECT_EQ(top->result, NodeResult::None);
         }},
        {"Inverter[F]", "", [&] { return Node<D_Inverter>(Fails()); }, 1,
         [](BehaviourNode *top, int) { EXPECT_EQ(top->result, NodeResult::Success); }},
        {"AlwaysSucceed[F]", "", [&] { return Node<D_AlwaysSucceed>(Fails()); }, 1,
         [](BehaviourNode *top, int) {
             // The child's Failure is replaced on the way up, and the decorator finishes in the
             // same drive as its child.
             EXPECT_EQ(top->result, NodeResult::Success);
             EXPECT_EQ(top->state, NodeState::Exited);
         }},
        {"AlwaysSucceed[R]", "", [&] { return Node<D_AlwaysSucceed>(Runs()); }, 2,
         [](BehaviourNode *top, int) { EXPECT_EQ(top->state, NodeState::Running); }},
        {"Root[Sequencer[S]]", "", [&] { return Node<N_Root>(Node<C_Sequencer>(Succeeds())); }, 2,
         [](BehaviourNode *top, int drive) {
             BehaviourNode *sequencer = top->children[0];
             ScriptedLeaf *leaf = Leaf(sequencer, 0);
             EXPECT_EQ(top->state, NodeState::Running);
             EXPECT_EQ(top->result, NodeResult::None);
             EXPECT_EQ(sequencer->state, NodeState::NotStarted) << "the root puts a finished child back";
             EXPECT_EQ(sequencer->result, NodeResult::Success) << "and keeps its result";
             EXPECT_EQ(leaf->result, NodeResult::Success);
             // The drive number doubles as the expected count, because the root starts its
             // finished child anew on every drive: 1 after the first, 2 after the second.
             EXPECT_EQ(leaf->enters, drive);
             // Entered again, the sequencer reset its leaf before the leaf was entered.
             EXPECT_EQ(leaf->resultOnEntry, NodeResult::None);
             EXPECT_EQ(leaf->stateOnEntry, NodeState::NotStarted);
         }},
        {"Sequencer[Root[Selector[S]], R]", "",
         [&] { return Node<C_Sequencer>(Node<N_Root>(Node<C_Selector>(Succeeds())), Runs()); }, 1,
         [](BehaviourNode *top, int) {
             // The second pass drives the root again, which enters its selector again: that entry resets what the
             // first pass left below it, although the sequencer above was entered in the same drive.
             ScriptedLeaf *leaf = Leaf(top->children[0]->children[0], 0);
             // Two children give two passes. The root does not finish, so the sequencer stays on
             // it and both passes go there, running the inner leaf twice and leaving the second
             // child untouched.
             EXPECT_EQ(CallsOf(leaf), (Calls{2, 2, 2}));
             EXPECT_EQ(leaf->stateOnEntry, NodeState::NotStarted);
             EXPECT_EQ(leaf->resultOnEntry, NodeResult::None);
             EXPECT_EQ(top->state, NodeState::Running);
             EXPECT_EQ(CallsOf(Leaf(top, 1)), (Calls{0, 0, 0}));
         }},
        {"Sequencer[N_None, S, S]", kNoneLines,
         [&] { return Node<C_Sequencer>(Node<N_None>(), Succeeds(), Succeeds()); }, 1,
         [](BehaviourNode *top, int) {
             EXPECT_EQ(top->state, NodeState::Running);
             // N_None stays NotStarted, so the sequencer cannot move past it and each pass prints
             // the line again.
             EXPECT_EQ(top->children[0]->state, NodeState::NotStarted);
             EXPECT_EQ(CallsOf(Leaf(top, 1)), (Calls{0, 0, 0}));
         }},
        {"Root[]", "", [&] { return Node<N_Root>(); }, 3,
         [](BehaviourNode *top, int) { EXPECT_EQ(top->state, NodeState::Running); }},
        {"Inverter[]", "", [&] { return Node<D_Inverter>(); }, 3,
         [](BehaviourNode *top, int) {
             // Without a child there is no result to turn round, so the decorator stays Running
             // instead of finishing with a made-up one.
             EXPECT_EQ(top->state, NodeState::Running);
             EXPECT_EQ(top->result, NodeResult::None);
         }},
        {"AlwaysSucceed[]", "", [&] { return Node<D_AlwaysSucceed>(); }, 3,
         [](BehaviourNode *top, int) {
             EXPECT_EQ(top->state, NodeState::Running);
             EXPECT_EQ(top->result, NodeResult::None);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tree);
        // The tree is kept before it is driven, so TearDown frees it even when a check fails.
        BehaviourNode *top = Keep(c.build());
        testing_support::CaptureOutput();
        for (int drive = 1; drive <= c.drives; ++drive) {
            SCOPED_TRACE("drive " + std::to_string(drive));
            BehaviourNode::Drive(top);
            c.check(top, drive);
        }
        // The output of all drives of a case is compared as one text, so the cases with an empty
        // string also prove that nothing was printed.
        EXPECT_EQ(testing_support::TakeCapturedOutput(), c.printed);
    }
}

TEST_F(BehaviourDriving, AnExitedNodeIsNotTouchedAndAnEnterThatFinishesSkipsTheUpdate) {
    ScriptedLeaf *leaf = Succeeds();
    Keep(leaf);
    BehaviourNode::Drive(leaf);
    ASSERT_EQ(leaf->state, NodeState::Exited);
    // The first drive already took the leaf through enter, update and exit. The second must change
    // nothing, which the unchanged counts of one each show.
    BehaviourNode::Drive(leaf);
    EXPECT_EQ(CallsOf(leaf), (Calls{1, 1, 1}));
    EXPECT_EQ(leaf->result, NodeResult::Success);

    // A node whose Enter finishes it goes straight to its exit.
    struct FinishedOnEntry : BehaviourBaseNode<FinishedOnEntry> {
        int updates = 0;
        void Enter() override {
            // Setting Finished here instead of Running is what makes the drive pass over Update
            // and go on to the exit.
            state = NodeState::Finished;
            result = NodeResult::Failure;
        }
        void Update() override { ++updates; }
    };
    auto *quick = MemoryPool::New<FinishedOnEntry>();
    Keep(quick);
    BehaviourNode::Drive(quick);
    EXPECT_EQ(quick->updates, 0);
    EXPECT_EQ(quick->state, NodeState::Exited);
    EXPECT_EQ(quick->result, NodeResult::Failure);
}

TEST_F(BehaviourDriving, EnterResetsEveryDescendantAndTheRecursiveOperationsReachTheWholeSubtree) {
    // Root[Selector[A, Sequencer[B]], C]
    ScriptedLeaf *a = Succeeds("A");
    ScriptedLeaf *b = Succeeds("B");
    ScriptedLeaf *c = Succeeds("C");
    BehaviourNode *sequencer = Node<C_Sequencer>(b);
    BehaviourNode *selector = Node<C_Selector>(a, sequencer);
    BehaviourNode *root = Keep(Node<N_Root>(selector, c));
    // The root is first on purpose: the loop after Enter starts at index 1 to leave it out, since
    // entering makes it Running while its descendants become NotStarted.
    std::vector<BehaviourNode *> all = {root, selector, a, sequencer, b, c};
    for (BehaviourNode *node : all) {
        // Both values differ from what a reset leaves, so a node that was passed over would show.
        node->state = NodeState::Exited;
        node->result = NodeResult::Failure;
    }
    // Enter is called directly instead of through Drive, so no child is driven and the NotStarted
    // states below can come only from the reset.
    root->Enter();
    EXPECT_EQ(root->state, NodeState::Running);
    EXPECT_EQ(root->result, NodeResult::None);
    for (std::size_t i = 1; i < all.size(); ++i) {
        EXPECT_EQ(all[i]->state, NodeState::NotStarted) << i;
        EXPECT_EQ(all[i]->result, NodeResult::None) << i;
    }

    for (BehaviourNode *node : all) {
        node->state = NodeState::Running;
        node->result = NodeResult::Success;
    }
    // Unlike Enter, this resets the node it is called on as well, and it leaves the results alone.
    selector->ResetStates();
    EXPECT_EQ(root->state, NodeState::Running) << "the parent is not reset";
    EXPECT_EQ(c->state, NodeState::Running) << "nor a sibling";
    // The casts give the braced list a single element type; with the leaves as ScriptedLeaf
    // pointers the list could not be deduced.
    for (BehaviourNode *node :
         {selector, static_cast<BehaviourNode *>(a), sequencer, static_cast<BehaviourNode *>(b)}) {
        EXPECT_EQ(node->state, NodeState::NotStarted);
        EXPECT_EQ(node->result, NodeResult::Success) << "states only";
    }
    root->ResetResults();
    for (BehaviourNode *node : all) {
        EXPECT_EQ(node->result, NodeResult::None);
    }

    // An invented address is enough because the test only compares the pointer. Nothing that runs
    // here may dereference it.
    auto *agent = reinterpret_cast<BehaviourAgent *>(0x1000);
    root->SetAgent(agent);
    for (BehaviourNode *node : all) {
        EXPECT_EQ(node->agent, agent);
    }
    // The agent is set first because a leaf notes its agent at the moment it is bound. Binding
    // twice counts two, so BindAll has no guard of its own and binding just once is up to its
    // caller.
    root->BindAll();
    root->BindAll();
    for (ScriptedLeaf *leaf : {a, b, c}) {
        EXPECT_EQ(leaf->binds, 2) << leaf->name;
        EXPECT_EQ(leaf->agentOnBind, agent);
    }
}

} // namespace
