/*
 * Reads behaviour trees from the source tree, makes single leaves and drives them for tests.
 * Trees, prototypes and leaves are plain pool pointers, so a test must call the matching free
 * function itself.
 */
#include "tests/support/TreeAssets.h"

#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/BehaviourNode.h"
#include "EngineLib/Objects/BehaviourTree.h"
#include "EngineLib/Properties/BehaviourTreeSerializer.h"
#include "tests/support/CapturedOutput.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace testing_support {

BehaviourTree *ReadAssetTree(const std::string &name) {
    const std::filesystem::path file =
        std::filesystem::path(std::getenv("LUMENWICK_SOURCE_DIR")) / "Assets" / "BehaviourTrees" / (name + ".bht");
    std::ifstream in(file, std::ios::binary);
    // Capture starts before the read and is taken right after it, so anything the reader prints
    // fails the test along with the file's name.
    CaptureOutput();
    BehaviourTree *tree = Serializer::ReadBehaviourTree(in);
    EXPECT_EQ(TakeCapturedOutput(), "") << file;
    return tree;
}

void FreeBehaviourTrees() {
    for (auto *map : {&AssetManager::BehaviourTreeInstanceMap, &AssetManager::BehaviourTreeMap}) {
        for (auto &[uid, tree] : *map) {
            MemoryPool::Delete(tree);
        }
        map->clear();
    }
    FreeNodePrototypes();
}

void FreeNodePrototypes() {
    // The loop variable is a reference, so the null below lands in the prototype table itself.
    for (BehaviourNode *&prototype : BehaviourNodePrototypes) {
        MemoryPool::Delete(prototype);
        prototype = nullptr;
    }
}

BehaviourNode *TestLeaves::Make(const std::string &type, BehaviourAgent *agent) {
    BehaviourNode *leaf = BehaviourTree::CreateNode(type);
    leaves_.push_back(leaf);
    // The agent is set first, so that it is already there when Bind runs.
    leaf->SetAgent(agent);
    leaf->Bind();
    return leaf;
}

void TestLeaves::Free() {
    for (BehaviourNode *leaf : leaves_) {
        MemoryPool::Delete(leaf);
    }
    leaves_.clear();
}

NodeResult DriveLeaf(BehaviourNode *leaf) {
    leaf->ResetStates();
    BehaviourNode::Drive(leaf);
    // A leaf that needs a second drive fails here, though its result so far is still returned.
    EXPECT_EQ(leaf->state, NodeState::Exited);
    return leaf->result;
}

} // namespace testing_support
