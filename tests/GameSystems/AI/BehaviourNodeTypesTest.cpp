// The 49 node types: each prototype is of its own class, nodes made by name are new objects of that class, the three
// leaf families enter as their family does, and a clone of a tree copies its shape, names, types, places and
// references but none of its run-time state.
#include "EngineLib/AI/BehaviourAgent.h"
#include "EngineLib/AI/C_Selector.h"
#include "EngineLib/AI/C_Sequencer.h"
#include "EngineLib/AI/D_AlwaysSucceed.h"
#include "EngineLib/AI/D_Inverter.h"
#include "EngineLib/AI/N_None.h"
#include "EngineLib/AI/N_Root.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/GameSystems/AI/L_HeavyEnemyAttack.h"
#include "EngineLib/GameSystems/AI/L_HeavyEnemyCanAttack.h"
#include "EngineLib/GameSystems/AI/L_HeavyEnemyCheckStates.h"
#include "EngineLib/GameSystems/AI/L_HeavyEnemyFaceTarget.h"
#include "EngineLib/GameSystems/AI/L_HeavyEnemyHasTarget.h"
#include "EngineLib/GameSystems/AI/L_HeavyEnemyHover.h"
#include "EngineLib/GameSystems/AI/L_HeavyEnemyIsAttacking.h"
#include "EngineLib/GameSystems/AI/L_HeavyEnemyIsStunned.h"
#include "EngineLib/GameSystems/AI/L_HeavyEnemyMoveToTarget.h"
#include "EngineLib/GameSystems/AI/L_HeavyEnemySeePlayer.h"
#include "EngineLib/GameSystems/AI/L_HeavyEnemySeePuppet.h"
#include "EngineLib/GameSystems/AI/L_HeavyEnemySeeTarget.h"
#include "EngineLib/GameSystems/AI/L_HeavyEnemyTargetPlayer.h"
#include "EngineLib/GameSystems/AI/L_HeavyEnemyTargetPuppet.h"
#include "EngineLib/GameSystems/AI/L_LightEnemyAnimFlinch.h"
#include "EngineLib/GameSystems/AI/L_LightEnemyAnimIdle.h"
#include "EngineLib/GameSystems/AI/L_LightEnemyAnimSpin.h"
#include "EngineLib/GameSystems/AI/L_LightEnemyAnimWalk.h"
#include "EngineLib/GameSystems/AI/L_LightEnemyAttack.h"
#include "EngineLib/GameSystems/AI/L_LightEnemyCanAttack.h"
#include "EngineLib/GameSystems/AI/L_LightEnemyCheckStates.h"
#include "EngineLib/GameSystems/AI/L_LightEnemyFaceTarget.h"
#include "EngineLib/GameSystems/AI/L_LightEnemyHasTarget.h"
#include "EngineLib/GameSystems/AI/L_LightEnemyHover.h"
#include "EngineLib/GameSystems/AI/L_LightEnemyIsDoneSpinning.h"
#include "EngineLib/GameSystems/AI/L_LightEnemyIsSpinning.h"
#include "EngineLib/GameSystems/AI/L_LightEnemyIsStunned.h"
#include "EngineLib/GameSystems/AI/L_LightEnemyMoveToTarget.h"
#include "EngineLib/GameSystems/AI/L_LightEnemySeePlayer.h"
#include "EngineLib/GameSystems/AI/L_LightEnemySeePuppet.h"
#include "EngineLib/GameSystems/AI/L_LightEnemySeeTarget.h"
#include "EngineLib/GameSystems/AI/L_LightEnemySoundDamaged.h"
#include "EngineLib/GameSystems/AI/L_LightEnemySoundSpin.h"
#include "EngineLib/GameSystems/AI/L_LightEnemyStartSpinning.h"
#include "EngineLib/GameSystems/AI/L_LightEnemyStopSoundDamaged.h"
#include "EngineLib/GameSystems/AI/L_LightEnemyStopSoundSpin.h"
#include "EngineLib/GameSystems/AI/L_LightEnemyTargetPlayer.h"
#include "EngineLib/GameSystems/AI/L_LightEnemyTargetPuppet.h"
#include "EngineLib/GameSystems/AI/L_TurretCanShoot.h"
#include "EngineLib/GameSystems/AI/L_TurretOscillate.h"
#include "EngineLib/GameSystems/AI/L_TurretRotateAntiClockwise.h"
#include "EngineLib/GameSystems/AI/L_TurretRotateClockwise.h"
#include "EngineLib/GameSystems/AI/L_TurretShoot.h"
#include "EngineLib/GameSystems/Enemies/HeavyEnemy.h"
#include "EngineLib/GameSystems/Enemies/LightEnemyCharacter.h"
#include "EngineLib/Objects/BehaviourTree.h"
#include "EngineLib/Objects/ObjectRefWatchMap.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/PoolBlocks.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <tuple>
#include <typeinfo>
#include <utility>
#include <vector>

namespace {

using namespace BehaviourTreeNamespace;

// The node classes in type-index order.
using NodeClasses =
    std::tuple<N_None, N_Root, C_Selector, C_Sequencer, D_Inverter, D_AlwaysSucceed, L_TurretRotateClockwise,
               L_TurretRotateAntiClockwise, L_TurretCanShoot, L_TurretShoot, L_TurretOscillate, L_LightEnemySeeTarget,
               L_LightEnemyCheckStates, L_LightEnemyAttack, L_LightEnemySeePlayer, L_LightEnemyTargetPlayer,
               L_LightEnemySeePuppet, L_LightEnemyTargetPuppet, L_LightEnemyHasTarget, L_LightEnemyIsStunned,
               L_LightEnemyCanAttack, L_LightEnemyHover, L_LightEnemyMoveToTarget, L_LightEnemyFaceTarget,
               L_LightEnemyIsDoneSpinning, L_LightEnemyStartSpinning, L_LightEnemyIsSpinning, L_LightEnemyAnimWalk,
               L_LightEnemyAnimIdle, L_LightEnemyAnimSpin, L_LightEnemyAnimFlinch, L_LightEnemySoundSpin,
               L_LightEnemyStopSoundSpin, L_LightEnemySoundDamaged, L_LightEnemyStopSoundDamaged, L_HeavyEnemySeeTarget,
               L_HeavyEnemyCheckStates, L_HeavyEnemyAttack, L_HeavyEnemySeePlayer, L_HeavyEnemyTargetPlayer,
               L_HeavyEnemySeePuppet, L_HeavyEnemyTargetPuppet, L_HeavyEnemyHasTarget, L_HeavyEnemyIsStunned,
               L_HeavyEnemyCanAttack, L_HeavyEnemyHover, L_HeavyEnemyMoveToTarget, L_HeavyEnemyFaceTarget,
               L_HeavyEnemyIsAttacking>;
// The place in the tuple is the type index the tests use, so a type added to the engine without an
// entry here stops the build. Just the count is checked at this point. Two classes swapped in the
// list would still compile and are caught at run time, where kTypeIndex is compared with the
// position.
static_assert(std::tuple_size_v<NodeClasses> == kBehaviourNodeTypeCount);

// The prototypes are built before each test and freed, as the asset manager frees them, before the pool is checked.
class NodeTypes : public testing_support::ObjectWorld {
protected:
    void SetUp() override {
        ObjectWorld::SetUp();
        // Runs after the base set-up and before the test body, since CreateNode and the direct
        // reads of BehaviourNodePrototypes both need a filled table.
        BehaviourTree::BuildPrototypeTable();
    }
    void TearDown() override {
        // The loop variable is a reference to the table's own pointer, so the null lands in the
        // table. A build keeps the prototypes it finds, so a freed pointer left here would be
        // taken for a live prototype by the next test's set-up.
        for (BehaviourNode *&prototype : BehaviourNodePrototypes) {
            MemoryPool::Delete(prototype);
            prototype = nullptr;
        }
        ObjectWorld::TearDown();
    }
};

// Class i of the table, and the class after it (none after the last).
template <std::size_t I> bool IsOfClass(const BehaviourNode *node) {
    using T = std::tuple_element_t<I, NodeClasses>;
    // The cast alone would also accept a class derived from T, so typeid asks for exactly T. The
    // order matters: a null node fails the cast and stops there, while typeid on a dereferenced
    // null pointer would throw.
    return dynamic_cast<const T *>(node) != nullptr && typeid(*node) == typeid(T);
}
template <std::size_t I> bool IsOfNextClass(const BehaviourNode *node) {
    // The test must be made at compile time. For the last class, I = 48, the other branch would
    // name element 49 of a tuple whose last element is 48, and that does not compile even if it is
    // not run.
    if constexpr (I + 1 < kBehaviourNodeTypeCount) {
        return dynamic_cast<const std::tuple_element_t<I + 1, NodeClasses> *>(node) != nullptr;
    } else {
        return false;
    }
}

// The fold over the comma calls one lambda per index, in rising order. The lambda is there for the
// ASSERT macros, which return from the function they stand in: a failed one ends the checks of its
// own index, and the following indices still run. The trace naming the type ends with the lambda
// too.
template <std::size_t... I> void ExpectEveryPrototypeOfItsClass(std::index_sequence<I...>) {
    (
        [] {
            SCOPED_TRACE(std::string(BehaviourNodeTypeNames[I]));
            const BehaviourNode *prototype = BehaviourNodePrototypes[I];
            ASSERT_NE(prototype, nullptr);
            EXPECT_EQ(prototype->typeIndex, static_cast<int>(I));
            // The inner parentheses are needed because the comma between the template arguments
            // would otherwise split the macro's argument in two.
            EXPECT_EQ((std::tuple_element_t<I, NodeClasses>::kTypeIndex), static_cast<int>(I));
            EXPECT_TRUE(IsOfClass<I>(prototype));
            EXPECT_FALSE(IsOfNextClass<I>(prototype));
            EXPECT_TRUE(prototype->children.empty());
            EXPECT_EQ(prototype->agent, nullptr);
            // Index 0 is N_None, for which CreateNode gives null and prints an error. The test
            // that calls this function checks that case by itself.
            if constexpr (I >= 1) {
                BehaviourNode *made = BehaviourTree::CreateNode(std::string(BehaviourNodeTypeNames[I]));
                ASSERT_NE(made, nullptr);
                EXPECT_NE(made, prototype);
                EXPECT_TRUE(IsOfClass<I>(made));
                EXPECT_EQ(made->typeIndex, static_cast<int>(I));
                // A node from CreateNode belongs to the caller. It is freed here, within its own
                // index, so that no block is left over.
                MemoryPool::Delete(made);
            }
        }(),
        ...);
}

TEST_F(NodeTypes, EachPrototypeIsOfTheClassOfItsIndexAndNodesMadeByNameAreNewObjectsOfIt) {
    ExpectEveryPrototypeOfItsClass(std::make_index_sequence<kBehaviourNodeTypeCount>());
    // Compares each pair once, 49 * 48 / 2 = 1176 comparisons, so no two entries of the table may
    // share one object.
    for (std::size_t i = 0; i < kBehaviourNodeTypeCount; ++i) {
        for (std::size_t j = i + 1; j < kBehaviourNodeTypeCount; ++j) {
            EXPECT_NE(BehaviourNodePrototypes[i], BehaviourNodePrototypes[j]);
        }
    }
    // A second build keeps the prototypes it finds.
    const auto before = BehaviourNodePrototypes;
    BehaviourTree::BuildPrototypeTable();
    EXPECT_EQ(BehaviourNodePrototypes, before);

    // Capture starts just before the one call that prints, so the text compared is that call's
    // message alone, its line end included.
    testing_support::CaptureOutput();
    EXPECT_EQ(BehaviourTree::CreateNode("N_None"), nullptr);
    EXPECT_EQ(testing_support::TakeCapturedOutput(), "Error! Node type is none!\n");
}

TEST_F(NodeTypes, ACompositeMadeByNameStartsFresh) {
    BehaviourNode *made = BehaviourTree::CreateNode("C_Selector");
    // The result is kept as a base pointer for the Delete and cast to reach currentChild. A wrong
    // type gives null here and ends the test before the pointer is used.
    auto *selector = dynamic_cast<C_Selector *>(made);
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->currentChild, 0u);
    EXPECT_EQ(selector->state, NodeState::NotStarted);
    // The string given to CreateNode picks the type and does not become the node's name, which
    // stays empty until someone sets it.
    EXPECT_EQ(selector->name, "");
    MemoryPool::Delete(made);
}

// A leaf of each family that counts its updates and leaves its state alone, or keeps running when asked to.
template <template <class> class Family> struct CountingLeaf : Family<CountingLeaf<Family>> {
    // Family takes the leaf class itself as its template argument, so the same counter can be put
    // under the light, heavy and turret bases.
    int updates = 0;
    bool keepRunning = false;
    void Update() override {
        ++updates;
        if (keepRunning) {
            // The base depends on the template parameter, so a plain "state" would not be looked
            // up in it. The this-> is needed to compile.
            this->state = NodeState::Running;
        }
    }
};

TEST_F(NodeTypes, LightAndHeavyLeavesEnterByUpdatingOnceAndTurretLeavesByTheBaseEnter) {
    const auto expectUpdateOnly = [](auto *leaf) {
        // The starting values are chosen to differ from what the base Enter writes, which is
        // Running and None, as the turret part below shows. Finding NotStarted and Failure
        // afterwards therefore proves that the base version did not run for these families.
        leaf->state = NodeState::NotStarted;
        leaf->result = NodeResult::Failure;
        leaf->Enter();
        EXPECT_EQ(leaf->updates, 1);
        EXPECT_EQ(leaf->state, NodeState::NotStarted) << "the update set nothing, and neither did Enter";
        EXPECT_EQ(leaf->result, NodeResult::Failure);
        // Still running after its entry, it is updated a second time in the same drive.
        leaf->updates = 0;
        // The state is still NotStarted, so the drive enters the leaf first. The update made by
        // the entry is number 1 and leaves Running, and the drive's own update is number 2.
        leaf->keepRunning = true;
        BehaviourNode::Drive(leaf);
        EXPECT_EQ(leaf->updates, 2);
        // The lambda takes over the leaf passed in, so its callers create one in the argument and
        // free nothing.
        MemoryPool::Delete(leaf);
    };
    {
        SCOPED_TRACE("light");
        expectUpdateOnly(MemoryPool::New<CountingLeaf<L_LightEnemyBase>>());
    }
    {
        SCOPED_TRACE("heavy");
        expectUpdateOnly(MemoryPool::New<CountingLeaf<L_HeavyEnemyBase>>());
    }

    auto *turret = MemoryPool::New<CountingLeaf<L_TurretBase>>();
    auto *below = MemoryPool::New<CountingLeaf<L_TurretBase>>();
    // The child is there to show that the base Enter resets what lies below a node as well as the
    // node. Both links are set by hand, since adding to children does not fill in parent.
    turret->children.push_back(below);
    below->parent = turret;
    // Values of a finished run, so that the reset to NotStarted and None can be seen.
    below->state = NodeState::Exited;
    below->result = NodeResult::Success;
    turret->result = NodeResult::Failure;
    turret->Enter();
    EXPECT_EQ(turret->updates, 0);
    EXPECT_EQ(turret->state, NodeState::Running);
    EXPECT_EQ(turret->result, NodeResult::None);
    EXPECT_EQ(below->state, NodeState::NotStarted);
    EXPECT_EQ(below->result, NodeResult::None);
    // Deleting a node deletes its children too, so below goes with it. A separate Delete for below
    // would free it twice.
    MemoryPool::Delete(turret);

    // A light leaf made from the table and never bound has no enemy: it fails in the drive that reaches it.
    BehaviourNode *attack = BehaviourTree::CreateNode("L_LightEnemyAttack");
    ASSERT_NE(attack, nullptr);
    BehaviourNode::Drive(attack);
    EXPECT_EQ(attack->state, NodeState::Exited);
    EXPECT_EQ(attack->result, NodeResult::Failure);
    MemoryPool::Delete(attack);
}

// Pre-order: type index, name and the index of the parent (-1 for the top).
std::vector<std::string> Shape(const BehaviourNode *top) {
    // Works in two passes: the nodes are first listed in pre-order, then each parent is looked up
    // by its position in that list. In the tree of the clone test Steps is at position 3, so the
    // two leaves under it end in "/3".
    std::vector<const BehaviourNode *> order;
    // A lambda cannot name itself, so it is passed to itself as an argument. The return type is
    // written out because the body calls the lambda before the type could be deduced.
    const auto walk = [&](const auto &self, const BehaviourNode *node) -> void {
        order.push_back(node);
        for (const BehaviourNode *child : node->children) {
            self(self, child);
        }
    };
    walk(walk, top);
    std::vector<std::string> out;
    for (const BehaviourNode *node : order) {
        int parent = -1;
        for (std::size_t i = 0; i < order.size(); ++i) {
            // At most one position matches, and the others keep what was found so far. A parent
            // outside the listed tree leaves -1, so a cloned child still pointing at its original
            // parent would show up as a second top.
            parent = order[i] == node->parent ? static_cast<int>(i) : parent;
        }
        out.push_back(std::to_string(node->typeIndex) + " " + node->name + " /" + std::to_string(parent));
    }
    return out;
}

// Visits a node before its children, the same order as Shape, so two trees of equal shape give
// their nodes in matching order.
void ForEachNode(BehaviourNode *node, const auto &visit) {
    visit(node);
    for (BehaviourNode *child : node->children) {
        ForEachNode(child, visit);
    }
}

// The enemy is passed as a plain Component because its class differs by family. Leaf must be the
// node's class: the cast to a reference throws if it is not.
template <class Leaf> void NameObjects(BehaviourNode *node, GameObject *player, GameObject *puppet, Component *enemy) {
    auto &leaf = dynamic_cast<Leaf &>(*node);
    // A reference is filled with the object's id and name, not its address. The component
    // reference below also takes the id of the owner.
    leaf.player.Set(player->uid_, player->name_);
    leaf.puppet.Set(puppet->uid_, puppet->name_);
    leaf.enemy.Set(enemy->uid_, enemy->typeName_, enemy->owner_.uid);
}

TEST_F(NodeTypes, ACloneHasTheShapeNamesTypesAndReferencesButFreshStateAndGoesBackWhole) {
    GameObject *player = Make("Player");
    GameObject *puppet = Make("Puppet");
    GameObject *body = Make("Enemy");
    Component *enemy = body->AddComponent<BehaviourAgent>();
    ASSERT_NE(enemy, nullptr);
    // The light and heavy leaves name the body's light and heavy enemy, the others its agent.
    Component *light = body->AddComponent<LightEnemyCharacter>();
    ASSERT_NE(light, nullptr);
    Component *heavy = body->AddComponent<HeavyEnemy>();
    ASSERT_NE(heavy, nullptr);

    // Selector(at child 2)[TurretShoot, LightEnemyAttack, Sequencer[HeavyEnemyAttack, LightEnemyHover]]
    const auto make = [](const char *type, const char *name) {
        BehaviourNode *node = BehaviourTree::CreateNode(type);
        node->name = name;
        return node;
    };
    const auto adopt = [](BehaviourNode *parent, BehaviourNode *child) {
        // Both directions are needed: the walks go down through children, and Shape finds the
        // place of a node through parent.
        parent->children.push_back(child);
        child->parent = parent;
    };
    BehaviourNode *top = make("C_Selector", "Choose");
    BehaviourNode *shoot = make("L_TurretShoot", "Shoot");
    BehaviourNode *attack = make("L_LightEnemyAttack", "Attack");
    BehaviourNode *steps = make("C_Sequencer", "Steps");
    BehaviourNode *slam = make("L_HeavyEnemyAttack", "Slam");
    // One node is left without a name on purpose. Its line in the expected shape is "21  /3", with
    // two spaces around the empty name.
    BehaviourNode *hover = make("L_LightEnemyHover", "");
    adopt(top, shoot);
    adopt(top, attack);
    adopt(top, steps);
    adopt(steps, slam);
    adopt(steps, hover);
    // A value other than the starting 0, so that carrying it over to the copy can be told from
    // starting afresh.
    dynamic_cast<C_Selector &>(*top).currentChild = 2;
    NameObjects<L_TurretShoot>(shoot, player, puppet, enemy);
    NameObjects<L_LightEnemyAttack>(attack, player, puppet, light);
    NameObjects<L_HeavyEnemyAttack>(slam, player, puppet, heavy);
    NameObjects<L_LightEnemyHover>(hover, player, puppet, light);
    auto *agent = static_cast<BehaviourAgent *>(enemy);
    // Gives each original node run-time values that differ from those of a new node. Without this,
    // a clone that copied them by mistake would look the same as one that did not.
    ForEachNode(top, [agent](BehaviourNode *node) {
        node->state = NodeState::Exited;
        node->result = NodeResult::Failure;
        node->agent = agent;
        node->position = Vector2D(3.0f, -4.0f);
    });

    // Both counts are taken after the source tree is complete and just before the clone, so the
    // differences below belong to the copy alone.
    const std::size_t blocks = testing_support::BlocksInUse();
    const std::size_t watchers = ObjectRefWatchMap::TotalCount();
    BehaviourNode *copy = top->Clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(testing_support::BlocksInUse(), blocks + 6) << "one block per node";
    // Four leaves with two watched references each make 8. The two composites have none, and the
    // enemy references add nothing to this count.
    EXPECT_EQ(ObjectRefWatchMap::TotalCount(), watchers + 8) << "the player and puppet of four leaves";

    EXPECT_EQ(Shape(copy), Shape(top));
    // The shape is also written out, since comparing the copy with the original alone would pass
    // if both were built wrongly. The first number is the type index: 2 for the selector, 9 for
    // the turret's shot, 21 for the light hover.
    EXPECT_EQ(Shape(copy), (std::vector<std::string>{"2 Choose /-1", "9 Shoot /0", "13 Attack /0", "3 Steps /0",
                                                     "37 Slam /3", "21  /3"}));
    EXPECT_EQ(copy->parent, nullptr);
    // The selector's place among its children is carried into the copy, unlike state, result,
    // agent and position. The sequencer was not moved, so its copy is at 0.
    EXPECT_EQ(dynamic_cast<C_Selector &>(*copy).currentChild, 2u);
    EXPECT_EQ(dynamic_cast<C_Sequencer &>(*copy->children[2]).currentChild, 0u);
    std::vector<BehaviourNode *> originals;
    ForEachNode(top, [&](BehaviourNode *node) { originals.push_back(node); });
    std::size_t index = 0;
    ForEachNode(copy, [&](BehaviourNode *node) {
        SCOPED_TRACE(index);
        // The index steps on here, after the trace has taken its value. Pairing by number relies
        // on both trees having the same shape, which is compared above.
        EXPECT_NE(node, originals[index++]);
        EXPECT_EQ(node->state, NodeState::NotStarted);
        EXPECT_EQ(node->result, NodeResult::None);
        EXPECT_EQ(node->agent, nullptr);
        EXPECT_EQ(node->position, Vector2D(0.0f, 0.0f));
        for (const BehaviourNode *child : node->children) {
            EXPECT_EQ(child->parent, node);
        }
    });
    // The copied references must lead to the same live objects as the originals, so addresses are
    // compared. The expected enemy is passed in because it is the agent for the turret leaf and
    // the light or heavy enemy for the others.
    const auto expectSameObjects = [&](auto &leaf, Component *expected) {
        EXPECT_EQ(leaf.player.Get(), player);
        EXPECT_EQ(leaf.puppet.Get(), puppet);
        EXPECT_EQ(leaf.enemy.Get(), expected);
        EXPECT_TRUE(leaf.player.IsResolved());
    };
    expectSameObjects(dynamic_cast<L_TurretShoot &>(*copy->children[0]), enemy);
    expectSameObjects(dynamic_cast<L_LightEnemyAttack &>(*copy->children[1]), light);
    expectSameObjects(dynamic_cast<L_HeavyEnemyAttack &>(*copy->children[2]->children[0]), heavy);
    expectSameObjects(dynamic_cast<L_LightEnemyHover &>(*copy->children[2]->children[1]), light);

    MemoryPool::Delete(copy);
    // Exact equality works both ways: the 6 blocks and 8 watchers of the copy have gone, and none
    // of the original tree's went with them.
    EXPECT_EQ(testing_support::BlocksInUse(), blocks);
    EXPECT_EQ(ObjectRefWatchMap::TotalCount(), watchers);

    // Destroying a watched object empties the leaves' references to it.
    GameObject::Destroy(player);
    EXPECT_EQ(dynamic_cast<L_TurretShoot &>(*shoot).player.Get(), nullptr);
    MemoryPool::Delete(top);
    // Uses top as an address only, to ask the pool about its block. The node itself has been
    // destroyed by then.
    EXPECT_FALSE(testing_support::BlockInUse(top));
    GameObject::Destroy(puppet);
    GameObject::Destroy(body);
}

} // namespace
