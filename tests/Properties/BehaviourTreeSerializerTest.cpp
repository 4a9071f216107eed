// Reading and loading trees clone the prototypes that the node types of EngineLib/AI put in the factory table, so
// these tests run with that layer linked.
#include "EngineLib/Properties/BehaviourTreeSerializer.h"
#include "EngineLib/AI/BehaviourBaseNode.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/BehaviourNode.h"
#include "EngineLib/Objects/BehaviourTree.h"
#include "EngineLib/Objects/RawFolderLoader.h"
#include "EngineLib/Properties/Serializer.h"
#include "tests/support/AssetFiles.h"
#include "tests/support/CapturedOutput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace {

::testing::AssertionResult Near(const Vector2D &a, const Vector2D &e) {
    // Each axis may differ by up to 1e-5. A NaN fails the comparison and so counts as a mismatch.
    if (std::fabs(a.x - e.x) <= 1e-5f && std::fabs(a.y - e.y) <= 1e-5f) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "got (" << a.x << ", " << a.y << ")";
}

// Gives each test a filled prototype table and helpers to build, read and describe trees. Nodes
// are wired by hand with Node and Attach, then handed to a BehaviourTree or compared through
// Shape.
class BehaviourTreeFile : public testing_support::AssetFiles {
protected:
    void SetUp() override {
        AssetFiles::SetUp();
        // Must run before any node is made, because CreateNode clones from this table.
        BehaviourTree::BuildPrototypeTable();
    }

    // The type must be one that CreateNode knows: it returns null for others, and the result is
    // used here unchecked.
    static BehaviourNode *Node(const char *type, const char *name, Vector2D position) {
        BehaviourNode *node = BehaviourTree::CreateNode(type);
        node->name = name;
        node->position = position;
        return node;
    }
    // Sets both directions of the link; Shape reports a child whose parent pointer does not lead
    // back. The order of the calls is the order of the children, and so decides the numbering in
    // the file.
    static void Attach(BehaviourNode *parent, BehaviourNode *child) {
        parent->children.push_back(child);
        child->parent = parent;
    }

    // Reads a fixture, capturing what the reader prints.
    BehaviourTree *Read(const std::string &fixture) {
        std::ifstream in = Serializer::OpenFile(FixturePath("bht/" + fixture));
        testing_support::CaptureOutput();
        BehaviourTree *tree = Serializer::ReadBehaviourTree(in);
        printed_ = testing_support::TakeCapturedOutput();
        return tree;
    }

    // The nodes of a tree in pre-order: type name and node name, "/"-joined with the parent's index.
    static std::vector<std::string> Shape(const BehaviourNode *node) {
        // For the Patrol tree the walk gives Root, Choose, Shoot, Inverter at indexes 0 to 3, so
        // the parents come out as -1, 0, 1 and 0.
        std::vector<std::string> out;
        std::vector<const BehaviourNode *> order;
        // The lambda takes itself as a parameter because it cannot name itself in its own body.
        const auto walk = [&](const auto &self, const BehaviourNode *n) -> void {
            order.push_back(n);
            for (const BehaviourNode *c : n->children) {
                EXPECT_EQ(c->parent, n);
                self(self, c);
            }
        };
        walk(walk, node);
        for (const BehaviourNode *n : order) {
            // Stays -1 when the parent is not among the nodes walked, as for the root.
            int parent = -1;
            for (std::size_t i = 0; i < order.size(); ++i) {
                if (order[i] == n->parent) {
                    parent = static_cast<int>(i);
                }
            }
            out.push_back(std::string(BehaviourNodeTypeName(n->typeIndex)) + " " + n->name + " /" +
                          std::to_string(parent));
        }
        return out;
    }

    // Holds the output of the latest Read only, so it has to be checked before the next one.
    std::string printed_;
};

TEST_F(BehaviourTreeFile, WritesNodesNumberedInPreOrderAndNestedAsInTheTree) {
    BehaviourNode *root = Node("N_Root", "Root", {1.5f, -2.0f});
    BehaviourNode *choose = Node("C_Selector", "Choose", {0.0f, 10.0f});
    Attach(root, choose);
    Attach(choose, Node("L_TurretShoot", "Shoot", {-3.25f, 20.0f}));
    // Attached last, so it is numbered after Shoot although it sits higher in the tree: pre-order
    // finishes the branch of Choose first.
    Attach(root, Node("D_Inverter", "", {4.0f, 10.0f}));
    BehaviourTree *tree = MemoryPool::New<BehaviourTree>(root, "Patrol");
    EXPECT_EQ(tree->fullPath_, AssetRoot + "BehaviourTrees\\Patrol.bht");
    EXPECT_EQ(tree->GetName(), "Patrol");

    EXPECT_TRUE(tree->Save());
    EXPECT_EQ(Written("BehaviourTrees/Patrol.bht"), Fixture("bht/Patrol.bht"));
    // The nodes are not deleted one by one: the tree owns them from its construction on.
    MemoryPool::Delete(tree);
}

TEST_F(BehaviourTreeFile, WritingNoTreeFails) {
    testing_support::CaptureOutput();
    // A null tree is refused with a message instead of being dereferenced.
    EXPECT_FALSE(Serializer::WriteBehaviourTree(nullptr));
    EXPECT_EQ(testing_support::TakeCapturedOutput(), "Behaviour Tree is empty!\n");
}

TEST_F(BehaviourTreeFile, ReadsBackTheSameTreeAndWritesTheSameFile) {
    BehaviourTree *tree = Read("Patrol.bht");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(printed_, "");
    EXPECT_EQ(AssetManager::BehaviourTreeMap.at(tree->uid_), tree);
    EXPECT_EQ(tree->treeName, "Patrol");
    // The two spaces after D_Inverter surround its empty name, which has to survive the reading.
    EXPECT_EQ(Shape(tree->root), (std::vector<std::string>{"N_Root Root /-1", "C_Selector Choose /0",
                                                           "L_TurretShoot Shoot /1", "D_Inverter  /0"}));
    EXPECT_TRUE(Near(tree->root->position, {1.5f, -2.0f}));
    EXPECT_TRUE(Near(tree->root->children[0]->children[0]->position, {-3.25f, 20.0f}));
    // 2 is the slot of C_Selector in the prototype table.
    EXPECT_EQ(tree->root->children[0]->typeIndex, 2);

    EXPECT_TRUE(tree->Save());
    EXPECT_EQ(Written("BehaviourTrees/Patrol.bht"), Fixture("bht/Patrol.bht"));

    // Each read is a new tree with a new uid.
    BehaviourTree *again = Read("Patrol.bht");
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->uid_, tree->uid_);
    EXPECT_EQ(AssetManager::BehaviourTreeMap.size(), 2u);
}

TEST_F(BehaviourTreeFile, ReadingCases) {
    const std::string kNone = "Error! Node type is none!\n";
    const std::string kFailed = "Error while deserializing behaviour tree! :)\n";
    struct Case {
        const char *fixture;
        std::string printed;
        std::vector<std::string> shape; // empty: no tree
        const char *treeName;
    };
    // A parent ID has to name a node read earlier. The second node may therefore name 0 but not 1,
    // which is itself, and the first node may not even name 0. One bad ID or type gives up the
    // whole tree, and kFailed is then printed last. Milder damage is read silently: a parent that
    // is not a number or a second root ends up under the first root, and a cut file keeps the
    // nodes read so far.
    const std::vector<Case> cases = {
        {"WrongIds.bht",
         "",
         {"N_Root Root /-1", "C_Sequencer Steps /0", "L_TurretCanShoot Can /1", "L_TurretShoot Shoot /0"},
         "Guard"},
        {"NoneType.bht", kNone + kFailed, {}, ""},
        {"UnknownTypeLast.bht", kNone + kFailed, {}, ""},
        {"Truncated.bht", "", {"N_Root Root /-1"}, "Guard"},
        {"ParentPastEnd.bht", "Error! Parent ID 5 names no node read before!\n" + kFailed, {}, ""},
        {"ParentItself.bht", "Error! Parent ID 1 names no node read before!\n" + kFailed, {}, ""},
        {"ParentBelowRoot.bht", "Error! Parent ID -2 names no node read before!\n" + kFailed, {}, ""},
        {"RootWithParent.bht", "Error! Parent ID 0 names no node read before!\n" + kFailed, {}, ""},
        {"ParentHuge.bht", "Error! Parent ID 2147483647 names no node read before!\n" + kFailed, {}, ""},
        {"ParentNotANumber.bht", "", {"N_Root Root /-1", "D_AlwaysSucceed Yes /0"}, "Guard"},
        {"SecondRoot.bht", "", {"N_Root Root /-1", "C_Selector Pick /0"}, "Guard"},
        {"NoNodes.bht", kFailed, {}, ""},
        {"Missing.bht", kFailed, {}, ""},
        {"OddName.bht", "", {"N_Root Root /-1"}, "Boss : Phase {2}"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fixture);
        BehaviourTree *tree = Read(c.fixture);
        EXPECT_EQ(printed_, c.printed);
        // No tree lacks a root, so an empty shape can stand for a failed read. Five rows have a
        // shape, which is the map size expected after the loop.
        if (c.shape.empty()) {
            EXPECT_EQ(tree, nullptr);
            continue;
        }
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(Shape(tree->root), c.shape);
        EXPECT_EQ(tree->GetName(), c.treeName);
    }
    // Only the trees read are in the map; everything else was freed (the fixture checks the pool).
    EXPECT_EQ(AssetManager::BehaviourTreeMap.size(), 5u);
}

// The name keeps its folder parts, but the path takes only what follows the last separator:
// "..\\..\\Outside" is saved as Outside.bht inside BehaviourTrees.
TEST_F(BehaviourTreeFile, ATreeNameCannotMoveTheFileOutOfItsFolder) {
    BehaviourTree *tree = Read("EscapingName.bht");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->GetName(), "..\\..\\Outside");
    EXPECT_EQ(tree->fullPath_, AssetRoot + "BehaviourTrees\\Outside.bht");
    EXPECT_TRUE(tree->Save());
    EXPECT_FALSE(Written("BehaviourTrees/Outside.bht").empty());
}

TEST_F(BehaviourTreeFile, NodesAreMadeByCloningThePrototypeOfTheirType) {
    // The slot of a prototype equals its typeIndex, so a type number can be used directly as an
    // index into the table.
    for (std::size_t i = 0; i < BehaviourNodePrototypes.size(); ++i) {
        ASSERT_NE(BehaviourNodePrototypes[i], nullptr);
        EXPECT_EQ(BehaviourNodePrototypes[i]->typeIndex, static_cast<int>(i));
    }
    // Names must match exactly: a different case or a space at either end is refused, and so is
    // N_None, although it looks like a type name.
    const std::vector<std::string> refused = {"N_None", "c_selector", " C_Selector", "C_Selector ", ""};
    for (const std::string &name : refused) {
        testing_support::CaptureOutput();
        EXPECT_EQ(BehaviourTree::CreateNode(name), nullptr) << name;
        EXPECT_EQ(testing_support::TakeCapturedOutput(), "Error! Node type is none!\n");
    }
    BehaviourNode *selector = BehaviourTree::CreateNode("C_Selector");
    ASSERT_NE(selector, nullptr);
    // A clone and not the prototype itself, so deleting it below leaves the table usable.
    EXPECT_NE(selector, BehaviourNodePrototypes[2]);
    EXPECT_EQ(selector->typeIndex, 2);
    MemoryPool::Delete(selector);

    // Without prototypes no node can be made, and no tree is read.
    MemoryPool::Delete(BehaviourNodePrototypes[1]);
    // Clearing the slot keeps the freed prototype from being cloned or deleted again; a null slot
    // is what node creation reports.
    BehaviourNodePrototypes[1] = nullptr;
    EXPECT_EQ(Read("Patrol.bht"), nullptr);
    // Each message appears once: reading stops at the first node that cannot be made.
    EXPECT_EQ(printed_, "Error! Prototype does not exist! Did you initialize behaviour tree assets properly?\n"
                        "Error while deserializing behaviour tree! :)\n");
}

TEST_F(BehaviourTreeFile, ACloneCopiesTheShapeNamesAndTypesButNotThePositions) {
    BehaviourTree *tree = Read("Patrol.bht");
    ASSERT_NE(tree, nullptr);
    BehaviourNode *copy = tree->root->Clone();
    ASSERT_NE(copy, nullptr);
    // Shape finds parents by pointer among the nodes of the copy, so a cloned child still pointing
    // at the original parent would show /-1 and fail here.
    EXPECT_EQ(Shape(copy), Shape(tree->root));
    EXPECT_NE(copy->children[0], tree->root->children[0]);
    // The original root lies at (1.5, -2), so zero shows that the position was not carried over.
    EXPECT_TRUE(Near(copy->position, {0.0f, 0.0f}));
    // The copy belongs to no tree. Deleting its root has to free the nodes below it too, as
    // nothing else does.
    MemoryPool::Delete(copy);
}

} // namespace
