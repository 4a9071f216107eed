// A behaviour tree nested as deep as a file can make it: two hundred thousand selectors, each the only child of the
// one before. It loads through the asset manager, is ticked on an agent, written and read back, and freed as the
// game frees it at shut-down, each step on about as much stack as the same steps take for a tree of ten levels.
#include "EngineLib/AI/BehaviourAgent.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Core/Vector3D.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/BehaviourNode.h"
#include "EngineLib/Objects/BehaviourTree.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/RawFolderLoader.h"
#include "EngineLib/Properties/BehaviourTreeSerializer.h"
#include "EngineLib/Properties/Serializer.h"
#include "tests/support/AssetFiles.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/StackProbe.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using testing_support::StackBytesUsed;

constexpr int kDeep = 200000;
constexpr int kShallow = 10;
// What the deep tree may take beyond the shallow one: a recursion over its levels would take megabytes.
constexpr std::size_t kSlack = 16 * 1024;

// A tree file whose selectors nest `levels` deep, each node's parent the node before it.
std::string ChainFile(int levels) {
    std::string text = "$0BehaviourTree{\n  Tree name : {Chain}\n";
    text.reserve(static_cast<std::size_t>(levels) * 100);
    for (int i = 0; i < levels; ++i) {
        text += "$1BehaviourNode{\nType : {C_Selector}\nName : {n" + std::to_string(i) + "}\nID : {" +
                std::to_string(i) + "}\nParent ID : {" + std::to_string(i - 1) + "}\nPosition : {0, 0}\n";
    }
    for (int i = 0; i <= levels; ++i) {
        text += "}\n";
    }
    return text;
}

// The levels of a chain below and with its root, or -1 when a node has more than one child, a wrong parent or
// another name than its place gives.
int ChainLevels(const BehaviourNode *root) {
    int levels = 0;
    for (const BehaviourNode *node = root; node != nullptr; ++levels) {
        if (node->name != "n" + std::to_string(levels) || node->children.size() > 1) {
            return -1;
        }
        const BehaviourNode *next = node->children.empty() ? nullptr : node->children.front();
        if (next != nullptr && next->parent != node) {
            return -1;
        }
        node = next;
    }
    return levels;
}

// The nodes of the chain in the state and with the result given.
int NodesIn(const BehaviourNode *root, NodeState state, NodeResult result) {
    int count = 0;
    for (const BehaviourNode *node = root; node != nullptr;
         node = node->children.empty() ? nullptr : node->children.front()) {
        count += node->state == state && node->result == result ? 1 : 0;
    }
    return count;
}

// The stack each step took.
struct Steps {
    std::size_t load = 0;
    std::size_t tick = 0;
    std::size_t write = 0;
    std::size_t readBack = 0;
    std::size_t free = 0;
};

class DeepBehaviourTree : public testing_support::AssetFiles {
protected:
    void TearDown() override {
        RawFolderLoader::BehaviourTreeFiles.clear();
        AssetFiles::TearDown();
    }

    // Loads, ticks, writes, reads back and frees a chain of that many levels; checks what each step left.
    Steps Run(int levels) {
        SCOPED_TRACE(levels);
        Steps steps;
        root_.Write("BehaviourTrees/Chain.bht", ChainFile(levels));
        RawFolderLoader::BehaviourTreeFiles = {AssetRoot + "BehaviourTrees\\Chain.bht"};
        testing_support::CaptureOutput();

        steps.load = StackBytesUsed([] { AssetManager::LoadAllAssets(); });
        BehaviourTree *tree = AssetManager::FindBehaviourTree("Chain");
        EXPECT_NE(tree, nullptr);
        if (tree == nullptr) {
            testing_support::TakeCapturedOutput();
            return steps;
        }
        EXPECT_EQ(ChainLevels(tree->root), levels);

        // Three frames of an agent: its own clone of the tree, driven from the root down to the last selector,
        // which has no child and so runs for ever; every node above it waits for it.
        GameObject *object = MemoryPool::New<GameObject>("Agent", Vector3D(0.0f, 0.0f, 0.0f),
                                                         Vector3D(0.0f, 0.0f, 0.0f), Vector3D(1.0f, 1.0f, 1.0f));
        BehaviourAgent *agent = object->AddComponent<BehaviourAgent>();
        agent->data_.treeName = "Chain";
        steps.tick = StackBytesUsed([agent] {
            agent->OnInit();
            for (int frame = 0; frame < 3; ++frame) {
                agent->OnUpdate();
            }
        });
        BehaviourTree *instance = agent->tree.Get();
        EXPECT_NE(instance, nullptr);
        if (instance != nullptr) {
            EXPECT_NE(instance->root, tree->root);
            EXPECT_EQ(ChainLevels(instance->root), levels);
            EXPECT_EQ(NodesIn(instance->root, NodeState::Running, NodeResult::None), levels);
            EXPECT_EQ(NodesIn(tree->root, NodeState::NotStarted, NodeResult::None), levels) << "the asset is not run";
        }

        tree->fullPath_ = AssetRoot + "BehaviourTrees\\Chain Copy.bht";
        steps.write = StackBytesUsed([tree] { EXPECT_TRUE(tree->Save()); });
        const std::filesystem::path written = root_.Path() / "BehaviourTrees" / "Chain Copy.bht";
        // Seven short lines a node, none indented by more than the writer's deepest indent: blanks for every level
        // would make the file grow with the square of the depth.
        EXPECT_LT(std::filesystem::file_size(written),
                  (static_cast<std::uintmax_t>(levels) * 7 + 3) * (Serializer::kDeepestIndent * 2 + 40));
        BehaviourTree *copy = nullptr;
        steps.readBack = StackBytesUsed([&copy] {
            std::ifstream in = Serializer::OpenFile(AssetRoot + "BehaviourTrees\\Chain Copy.bht");
            copy = Serializer::ReadBehaviourTree(in);
        });
        EXPECT_NE(copy, nullptr);
        if (copy != nullptr) {
            EXPECT_EQ(ChainLevels(copy->root), levels);
        }

        // As the game ends: the free step deletes the agents' instances, the unload step every tree asset and the
        // prototypes.
        steps.free = StackBytesUsed([object] {
            for (auto &[uid, each] : AssetManager::BehaviourTreeInstanceMap) {
                MemoryPool::Delete(each);
            }
            AssetManager::BehaviourTreeInstanceMap.clear();
            GameObject *destroyed = object;
            GameObject::Destroy(destroyed);
            AssetManager::UnloadAllAssets();
        });
        EXPECT_TRUE(AssetManager::BehaviourTreeMap.empty());
        EXPECT_EQ(testing_support::TakeCapturedOutput(), "") << "nothing to report for a sound file";
        return steps;
    }
};

TEST_F(DeepBehaviourTree, TwoHundredThousandLevelsLoadTickWriteAndFreeOnTheStackOfTenLevels) {
    const Steps shallow = Run(kShallow);
    const Steps deep = Run(kDeep);
    const std::pair<const char *, std::size_t Steps::*> steps[] = {
        {"load", &Steps::load},          {"tick", &Steps::tick}, {"write", &Steps::write},
        {"read back", &Steps::readBack}, {"free", &Steps::free},
    };
    for (const auto &[name, step] : steps) {
        SCOPED_TRACE(name);
        EXPECT_GT(shallow.*step, 0u) << "the probe saw the work";
        EXPECT_LE(deep.*step, shallow.*step + kSlack)
            << "stack bytes: " << deep.*step << " for " << kDeep << " levels, " << shallow.*step << " for " << kShallow;
        std::printf("%s: %zu stack bytes for %d levels, %zu for %d\n", name, deep.*step, kDeep, shallow.*step,
                    kShallow);
    }
}

} // namespace
