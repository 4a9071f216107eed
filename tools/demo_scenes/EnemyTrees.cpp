// The enemies' behaviour trees. Every leaf finishes in the drive that reaches it, so a selector tries its branches in
// order each frame and a sequencer stops at its first failing leaf. A stunned or attacking enemy does nothing else;
// every other branch first checks the enemy's state, which keeps a sleeping, waking, descending or dead enemy out
// of them (an idle leaf on a sleeping enemy would break its pose).
#include "tools/demo_scenes/EnemyTrees.h"

#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Core/Vector2D.h"
#include "EngineLib/Objects/BehaviourNode.h"
#include "EngineLib/Objects/BehaviourTree.h"
#include "EngineLib/Objects/RawFolderLoader.h"
#include "EngineLib/Properties/BehaviourTreeSerializer.h"
#include "Platform/FilePath.h"
#include "tools/demo_scenes/EnemyContent.h"

#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

namespace demo {

namespace {

// A node as the trees below are written: its type name, its name and its children in order.
struct TreeNode {
    const char *type;
    const char *name;
    std::vector<TreeNode> children;
};

// Leaves of the tree's family, each named by its type without the family's prefix ("IsStunned" for
// "L_LightEnemyIsStunned").
std::vector<TreeNode> Leaves(const std::vector<const char *> &names) {
    std::vector<TreeNode> leaves;
    for (const char *name : names) {
        leaves.push_back({nullptr, name, {}});
    }
    return leaves;
}

TreeNode LightEnemyTree() {
    return {"N_Root",
            "Root",
            {{"C_Selector",
              "Choose",
              {{"C_Sequencer", "Stunned", Leaves({"IsStunned", "AnimFlinch"})},
               {"C_Sequencer", "Spinning", Leaves({"IsSpinning"})},
               {"C_Sequencer", "Attack",
                Leaves({"CheckStates", "SeeTarget", "CanAttack", "FaceTarget", "Attack", "SoundSpin"})},
               {"C_Sequencer", "Chase", Leaves({"CheckStates", "HasTarget", "Hover"})},
               {"C_Sequencer", "Idle", Leaves({"CheckStates", "AnimIdle"})}}}}};
}

TreeNode HeavyEnemyTree() {
    return {"N_Root",
            "Root",
            {{"C_Selector",
              "Choose",
              {{"C_Sequencer", "Stunned", Leaves({"IsStunned"})},
               {"C_Sequencer", "Attacking", Leaves({"IsAttacking"})},
               {"C_Sequencer", "Attack", Leaves({"CheckStates", "SeeTarget", "FaceTarget", "CanAttack", "Attack"})},
               {"C_Sequencer", "Chase", Leaves({"CheckStates", "HasTarget", "Hover"})}}}}};
}

// The turret swings (or turns one way) every frame and fires whenever its cooldown allows; the decorator keeps a
// shot that is not due from failing the sweep.
TreeNode TurretTree(const char *turn, const char *turnName) {
    return {"N_Root",
            "Root",
            {{"C_Sequencer",
              "Sweep",
              {{turn, turnName, {}},
               {"D_AlwaysSucceed",
                "AlwaysSucceed",
                {{"C_Sequencer", "Fire", {{"L_TurretCanShoot", "CanShoot", {}}, {"L_TurretShoot", "Shoot", {}}}}}}}}}};
}

// The described node and everything below it, made from the prototypes; a leaf without a type is of the family
// (its type is the family's prefix and its name).
// Editor positions lay the tree out top down: a leaf takes the next column, a parent stands over its children.
BehaviourNode *Make(const TreeNode &description, const std::string &family, int depth, int &column, bool &made) {
    const std::string type = description.type != nullptr ? std::string(description.type) : family + description.name;
    BehaviourNode *node = BehaviourTree::CreateNode(type);
    if (node == nullptr) {
        std::cout << "No node of type " << type << std::endl;
        made = false;
        return nullptr;
    }
    node->name = description.name;
    float x = 0.0f;
    if (description.children.empty()) {
        x = 160.0f * static_cast<float>(column++);
    } else {
        float first = 0.0f;
        float last = 0.0f;
        for (const TreeNode &child : description.children) {
            BehaviourNode *below = Make(child, family, depth + 1, column, made);
            if (below == nullptr) {
                continue;
            }
            first = node->children.empty() ? below->position.x : first;
            last = below->position.x;
            below->parent = node;
            node->children.push_back(below);
        }
        x = (first + last) / 2.0f;
    }
    node->position = Vector2D(x, 120.0f * static_cast<float>(depth));
    return node;
}

bool WriteTree(const std::string &name, const TreeNode &root, const std::string &family) {
    int column = 0;
    bool made = true;
    BehaviourNode *top = Make(root, family, 0, column, made);
    BehaviourTree *tree = MemoryPool::New<BehaviourTree>(top, name);
    if (tree == nullptr) {
        MemoryPool::Delete(top);
        return false;
    }
    const bool written = made && tree->Save();
    std::cout << (written ? "Wrote " : "Failed to write ") << tree->fullPath_ << std::endl;
    MemoryPool::Delete(tree);
    return written;
}

} // namespace

bool WriteEnemyTrees() {
    std::error_code error;
    std::filesystem::create_directories(platform::ToOsPath(AssetRoot + BehaviourTree::kFolder), error);
    BehaviourTree::BuildPrototypeTable();
    bool written = WriteTree(enemy::light::kTree, LightEnemyTree(), "L_LightEnemy");
    written = WriteTree(enemy::heavy::kTree, HeavyEnemyTree(), "L_HeavyEnemy") && written;
    written = WriteTree(enemy::turret::kTree, TurretTree("L_TurretOscillate", "Oscillate"), "") && written;
    written =
        WriteTree(enemy::turret::kSpinnerTree, TurretTree("L_TurretRotateClockwise", "RotateClockwise"), "") && written;
    return written;
}

} // namespace demo
