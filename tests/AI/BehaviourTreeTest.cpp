// Tree instances and tree references over trees read from files: an instance is a deep copy under a new uid in the
// instance map, a reference finds assets and instances, and of two files with one tree name the one read first is
// the tree that agents get, on every run.
#include "EngineLib/Objects/BehaviourTree.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Core/UidGenerator.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/BehaviourNode.h"
#include "EngineLib/Objects/ObjectRef.h"
#include "EngineLib/Objects/RawFolderLoader.h"
#include "EngineLib/Properties/BehaviourTreeSerializer.h"
#include "EngineLib/Properties/Serializer.h"
#include "Platform/FilePath.h"
#include "tests/support/AssetFiles.h"
#include "tests/support/CapturedOutput.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

// Reads behaviour tree files into the shared asset map, clones trees from it by name and compares
// clone with source node by node. A tree that is read is registered in that map at once, which is
// how the later call by name finds it; clones go into a second map. Both maps, the file list and
// the uid generator are shared by the whole program, so whatever a test puts into them has to be
// emptied or set back. Names, uids and printed messages are then checked against those maps.
class BehaviourTreeAssets : public testing_support::AssetFiles {
protected:
    // Tests here may read a file without going through LoadAllAssets, so the prototypes are built
    // before any test body runs.
    void SetUp() override {
        AssetFiles::SetUp();
        BehaviourTree::BuildPrototypeTable();
    }
    void TearDown() override {
        // The list is static and would otherwise hand this test's files to the next LoadAllAssets.
        RawFolderLoader::BehaviourTreeFiles.clear();
        AssetFiles::TearDown();
    }

    // The asset map keeps the tree that is returned, so callers do not delete it. They do test it
    // for null before use.
    static BehaviourTree *Read(const std::string &fixture) {
        std::ifstream in = Serializer::OpenFile(FixturePath("bht/" + fixture));
        return Serializer::ReadBehaviourTree(in);
    }

    // Puts a node before its children and keeps the children's order, so equal indices in two
    // lists mean the same place in two trees of one shape. A root with children a and c, where a
    // has child b, gives root, a, b, c. The node must not be null.
    static std::vector<const BehaviourNode *> PreOrder(const BehaviourNode *node) {
        std::vector<const BehaviourNode *> out{node};
        for (const BehaviourNode *child : node->children) {
            const auto below = PreOrder(child);
            out.insert(out.end(), below.begin(), below.end());
        }
        return out;
    }

    // Frees every tree of both maps, as the free and unload steps do.
    static void FreeTrees() {
        // Deleting a tree leaves its map entry pointing at freed memory, so each map is cleared
        // once its loop is done.
        for (auto *map : {&AssetManager::BehaviourTreeMap, &AssetManager::BehaviourTreeInstanceMap}) {
            for (auto &[uid, tree] : *map) {
                MemoryPool::Delete(tree);
            }
            map->clear();
        }
    }
};

TEST_F(BehaviourTreeAssets, AnInstanceIsADeepCopyUnderANewUidInTheInstanceMap) {
    BehaviourTree *asset = Read("Patrol.bht");
    ASSERT_NE(asset, nullptr);
    testing_support::CaptureOutput();
    BehaviourTree *first = BehaviourTree::Instantiate("Patrol");
    BehaviourTree *second = BehaviourTree::Instantiate("Patrol");
    // The lookup is case-sensitive: "patrol" does not find "Patrol" and gives null, just as an
    // unknown name does.
    EXPECT_EQ(BehaviourTree::Instantiate("patrol"), nullptr);
    EXPECT_EQ(BehaviourTree::Instantiate("Nobody"), nullptr);
    EXPECT_EQ(testing_support::TakeCapturedOutput(), "") << "an unknown name is silent";
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);

    EXPECT_EQ(AssetManager::BehaviourTreeMap.size(), 1u) << "instances are not assets";
    // Four calls were made and two of them failed, so two entries also show that a failed call
    // registers nothing.
    ASSERT_EQ(AssetManager::BehaviourTreeInstanceMap.size(), 2u);
    EXPECT_EQ(AssetManager::BehaviourTreeInstanceMap.at(first->uid_), first);
    EXPECT_EQ(AssetManager::BehaviourTreeInstanceMap.at(second->uid_), second);
    EXPECT_NE(first->uid_, asset->uid_);
    EXPECT_NE(first->uid_, second->uid_);
    EXPECT_EQ(first->GetName(), "Patrol");
    EXPECT_EQ(first->fullPath_, asset->fullPath_);

    // Node lists of equal length are required before the loop, because the source's size bounds
    // the index into all three.
    const auto source = PreOrder(asset->root);
    const auto copy = PreOrder(first->root);
    const auto other = PreOrder(second->root);
    ASSERT_EQ(copy.size(), source.size());
    ASSERT_EQ(other.size(), source.size());
    for (std::size_t i = 0; i < source.size(); ++i) {
        SCOPED_TRACE(i);
        // Different addresses at each place rule out shared nodes. Equal child counts in pre-order
        // also prove that the two trees have the same shape.
        EXPECT_NE(copy[i], source[i]);
        EXPECT_NE(copy[i], other[i]);
        EXPECT_EQ(copy[i]->name, source[i]->name);
        EXPECT_EQ(copy[i]->typeIndex, source[i]->typeIndex);
        EXPECT_EQ(copy[i]->children.size(), source[i]->children.size());
    }

    // Driving one instance leaves the other and the asset as they were.
    BehaviourNode::Drive(first->root);
    EXPECT_EQ(first->root->state, NodeState::Running);
    EXPECT_EQ(second->root->state, NodeState::NotStarted);
    EXPECT_EQ(asset->root->state, NodeState::NotStarted);
}

TEST_F(BehaviourTreeAssets, TreeReferencesFindAssetsAndInstancesAndMissFormerInstances) {
    BehaviourTree *asset = Read("Patrol.bht");
    ASSERT_NE(asset, nullptr);
    BehaviourTree *instance = BehaviourTree::Instantiate("Patrol");
    ASSERT_NE(instance, nullptr);

    ObjectRef<BehaviourTree> toAsset(asset->uid_, asset->GetName());
    EXPECT_EQ(toAsset.Get(), asset);
    ObjectRef<BehaviourTree> toInstance;
    // Set looks the uid up at once, so the reference is resolved before Get is called. The
    // instance is in the instance map alone, so the lookup has to cover that map too.
    toInstance.Set(instance->uid_, instance->GetName());
    EXPECT_TRUE(toInstance.IsResolved());
    EXPECT_EQ(toInstance.Get(), instance);
    EXPECT_EQ(toInstance.ownerId, 0u);
    ObjectRef<BehaviourTree> copy(toInstance);
    EXPECT_EQ(copy.Get(), instance);

    // A reference that was never resolved, to an instance freed since, is missing.
    ObjectRef<BehaviourTree> late;
    // Only the uid is stored here. The first lookup therefore happens in Get below, after the
    // instance has left the map.
    late.WriteUid(instance->uid_);
    for (auto &[uid, tree] : AssetManager::BehaviourTreeInstanceMap) {
        MemoryPool::Delete(tree);
    }
    AssetManager::BehaviourTreeInstanceMap.clear();
    EXPECT_EQ(late.Get(), nullptr);
    EXPECT_TRUE(late.flags & ObjectRef<BehaviourTree>::kMissing);
    EXPECT_FALSE(late.IsResolved());
}

TEST_F(BehaviourTreeAssets, OfTwoFilesWithOneTreeNameTheOneReadFirstIsFoundOnEveryRun) {
    // The printed text is compared as a whole, so nothing else may be listed that could add to it.
    ASSERT_TRUE(RawFolderLoader::PrefabFiles.empty());
    const std::string guard = FixturePath("bht/SameName/Guard.bht");
    const std::string patrol = FixturePath("bht/SameName/Patrol.bht");
    struct Case {
        std::uint64_t seed;
        std::vector<std::string> files;
        const char *firstRoot;
    };
    // Three seeds give the trees different uids under one file order, so a winner picked by uid
    // could change between rows. The last row swaps the files, and the expected root swaps with
    // them.
    const std::vector<Case> cases = {
        {1, {guard, patrol}, "Root of Guard"},
        {2, {guard, patrol}, "Root of Guard"},
        {3, {guard, patrol}, "Root of Guard"},
        {4, {patrol, guard}, "Root of Patrol"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.seed);
        UidGenerator.seed(c.seed);
        RawFolderLoader::BehaviourTreeFiles = c.files;
        testing_support::CaptureOutput();
        AssetManager::LoadAllAssets();
        const std::string printed = testing_support::TakeCapturedOutput();
        // The message shows paths with the platform's separators, so the expected paths are
        // converted in the same way.
        const std::string first = platform::ToOsSeparators(c.files[0]);
        const std::string second = platform::ToOsSeparators(c.files[1]);
        EXPECT_EQ(printed, "Behaviour trees " + first + " and " + second + " are both named \"Patrol\"; agents get " +
                               first + "\n");
        EXPECT_EQ(AssetManager::BehaviourTreeMap.size(), 2u) << "both stay registered";
        BehaviourTree *found = AssetManager::FindBehaviourTree("Patrol");
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->root->name, c.firstRoot);
        BehaviourTree *instance = BehaviourTree::Instantiate("Patrol");
        ASSERT_NE(instance, nullptr);
        EXPECT_EQ(instance->root->name, c.firstRoot);
        // The maps outlive the case, and trees left in them would upset the next case's count of
        // two.
        FreeTrees();
    }
    // Later tests get random uids again, not the sequence that the last case's seed would give.
    UidGenerator.seed(std::random_device{}());
}

} // namespace
