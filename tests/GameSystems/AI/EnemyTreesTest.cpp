// The enemies' behaviour trees in Assets/BehaviourTrees: each reads through the tree reader without a message into
// the shape typed here, instantiates for an agent, and written again gives its file byte for byte, CR LF.
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/BehaviourNode.h"
#include "EngineLib/Objects/BehaviourNodeType.h"
#include "EngineLib/Objects/BehaviourTree.h"
#include "EngineLib/Properties/BehaviourTreeSerializer.h"
#include "EngineLib/Properties/Serializer.h"
#include "tests/support/AssetFiles.h"
#include "tests/support/CapturedOutput.h"
#include "tools/demo_scenes/EnemyContent.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A node in pre-order: its type, its name and the pre-order number of its parent (-1 for the root).
struct Shaped {
    std::string type;
    std::string name;
    int parent;

    bool operator==(const Shaped &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Shaped &node) {
    return out << node.type << " " << node.name << " /" << node.parent;
}

std::vector<Shaped> ShapeOf(const BehaviourNode *root) {
    std::vector<const BehaviourNode *> order;
    const auto walk = [&order](const auto &self, const BehaviourNode *node) -> void {
        order.push_back(node);
        for (const BehaviourNode *child : node->children) {
            EXPECT_EQ(child->parent, node);
            self(self, child);
        }
    };
    walk(walk, root);
    std::vector<Shaped> shape;
    for (const BehaviourNode *node : order) {
        int parent = -1;
        for (std::size_t i = 0; i < order.size(); ++i) {
            parent = order[i] == node->parent ? static_cast<int>(i) : parent;
        }
        shape.push_back({std::string(BehaviourNodeTypeName(node->typeIndex)), node->name, parent});
    }
    return shape;
}

// The light enemy: stunned it flinches, spinning it does nothing else; awake it attacks what it sees and may attack,
// else it hovers about its target, else it idles.
const std::vector<Shaped> kLightEnemy = {
    {"N_Root", "Root", -1},
    {"C_Selector", "Choose", 0},
    {"C_Sequencer", "Stunned", 1},
    {"L_LightEnemyIsStunned", "IsStunned", 2},
    {"L_LightEnemyAnimFlinch", "AnimFlinch", 2},
    {"C_Sequencer", "Spinning", 1},
    {"L_LightEnemyIsSpinning", "IsSpinning", 5},
    {"C_Sequencer", "Attack", 1},
    {"L_LightEnemyCheckStates", "CheckStates", 7},
    {"L_LightEnemySeeTarget", "SeeTarget", 7},
    {"L_LightEnemyCanAttack", "CanAttack", 7},
    {"L_LightEnemyFaceTarget", "FaceTarget", 7},
    {"L_LightEnemyAttack", "Attack", 7},
    {"L_LightEnemySoundSpin", "SoundSpin", 7},
    {"C_Sequencer", "Chase", 1},
    {"L_LightEnemyCheckStates", "CheckStates", 14},
    {"L_LightEnemyHasTarget", "HasTarget", 14},
    {"L_LightEnemyHover", "Hover", 14},
    {"C_Sequencer", "Idle", 1},
    {"L_LightEnemyCheckStates", "CheckStates", 18},
    {"L_LightEnemyAnimIdle", "AnimIdle", 18},
};

// The heavy enemy: stunned or slamming it does nothing else; awake it turns to what it sees and slams when it may,
// else it hovers about its target.
const std::vector<Shaped> kHeavyEnemy = {
    {"N_Root", "Root", -1},
    {"C_Selector", "Choose", 0},
    {"C_Sequencer", "Stunned", 1},
    {"L_HeavyEnemyIsStunned", "IsStunned", 2},
    {"C_Sequencer", "Attacking", 1},
    {"L_HeavyEnemyIsAttacking", "IsAttacking", 4},
    {"C_Sequencer", "Attack", 1},
    {"L_HeavyEnemyCheckStates", "CheckStates", 6},
    {"L_HeavyEnemySeeTarget", "SeeTarget", 6},
    {"L_HeavyEnemyFaceTarget", "FaceTarget", 6},
    {"L_HeavyEnemyCanAttack", "CanAttack", 6},
    {"L_HeavyEnemyAttack", "Attack", 6},
    {"C_Sequencer", "Chase", 1},
    {"L_HeavyEnemyCheckStates", "CheckStates", 12},
    {"L_HeavyEnemyHasTarget", "HasTarget", 12},
    {"L_HeavyEnemyHover", "Hover", 12},
};

// The turrets turn every frame and fire whenever they may.
std::vector<Shaped> TurretShape(const std::string &turn, const std::string &name) {
    return {{"N_Root", "Root", -1},
            {"C_Sequencer", "Sweep", 0},
            {turn, name, 1},
            {"D_AlwaysSucceed", "AlwaysSucceed", 1},
            {"C_Sequencer", "Fire", 3},
            {"L_TurretCanShoot", "CanShoot", 4},
            {"L_TurretShoot", "Shoot", 4}};
}

struct TreeFile {
    std::string name;
    std::vector<Shaped> shape;
};

std::string Bytes(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class EnemyTrees : public testing_support::AssetFiles {
protected:
    void SetUp() override {
        AssetFiles::SetUp();
        BehaviourTree::BuildPrototypeTable();
    }

    static fs::path Folder() { return fs::path(std::getenv("LUMENWICK_SOURCE_DIR")) / "Assets" / "BehaviourTrees"; }
};

TEST_F(EnemyTrees, EachTreeReadsIntoItsShapeInstantiatesAndWritesBackItsOwnBytes) {
    const std::vector<TreeFile> trees = {
        {demo::enemy::light::kTree, kLightEnemy},
        {demo::enemy::heavy::kTree, kHeavyEnemy},
        {demo::enemy::turret::kTree, TurretShape("L_TurretOscillate", "Oscillate")},
        {demo::enemy::turret::kSpinnerTree, TurretShape("L_TurretRotateClockwise", "RotateClockwise")},
    };
    std::set<std::string> files;
    for (const fs::directory_entry &entry : fs::directory_iterator(Folder())) {
        files.insert(entry.path().filename().string());
    }
    EXPECT_EQ(files, (std::set<std::string>{"HeavyEnemy.bht", "LightEnemy.bht", "Turret.bht", "TurretSpinner.bht"}));

    for (const TreeFile &file : trees) {
        SCOPED_TRACE(file.name);
        const fs::path path = Folder() / (file.name + ".bht");
        const std::string bytes = Bytes(path);
        ASSERT_FALSE(bytes.empty());
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (bytes[i] == '\n') {
                ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << "CR LF at byte " << i;
            }
        }

        std::ifstream in(path, std::ios::binary);
        testing_support::CaptureOutput();
        BehaviourTree *tree = Serializer::ReadBehaviourTree(in);
        EXPECT_EQ(testing_support::TakeCapturedOutput(), "") << "the reader says nothing";
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(tree->treeName, file.name);
        EXPECT_EQ(ShapeOf(tree->root), file.shape);

        // An agent's own copy: the same shape in nodes of its own.
        testing_support::CaptureOutput();
        BehaviourTree *instance = BehaviourTree::Instantiate(file.name);
        EXPECT_EQ(testing_support::TakeCapturedOutput(), "");
        ASSERT_NE(instance, nullptr);
        EXPECT_EQ(ShapeOf(instance->root), file.shape);
        EXPECT_NE(instance->root, tree->root);

        // Written again (into the test's asset folder), the file comes back byte for byte.
        ASSERT_TRUE(tree->Save());
        EXPECT_EQ(Written("BehaviourTrees/" + file.name + ".bht"), bytes);
    }
    // The heavy enemy's walk to its own move point is in no tree.
    for (const auto &[uid, tree] : AssetManager::BehaviourTreeMap) {
        for (const Shaped &node : ShapeOf(tree->root)) {
            EXPECT_NE(node.type, "L_HeavyEnemyMoveToTarget") << tree->treeName;
        }
    }
}

} // namespace
