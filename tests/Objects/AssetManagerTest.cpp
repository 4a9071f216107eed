// The asset manager: every asset file of the raw folder's lists loaded into the map of its kind, look-ups by exact
// name, and everything freed at the end, the node prototypes and the standalone and editor objects that outlive
// scenes included.
// Reading and loading trees clone the prototypes that the node types of EngineLib/AI put in the factory table, so
// these tests run with that layer linked.
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/AI/BehaviourBaseNode.h"
#include "EngineLib/Objects/Animation.h"
#include "EngineLib/Objects/AvatarMask.h"
#include "EngineLib/Objects/BehaviourNode.h"
#include "EngineLib/Objects/BehaviourTree.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/MaterialGraph.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/Prefab.h"
#include "EngineLib/Objects/RawFolderLoader.h"
#include "EngineLib/Objects/SpriteAnimation.h"
#include "EngineLib/Objects/VulkanMaterial.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/SceneComponents.h"
#include "tests/support/TempDir.h"
#include "tests/support/TextLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class AssetManagerWorld : public testing_support::SceneWorld {
protected:
    void SetUp() override {
        SceneWorld::SetUp();
        folder_ = std::string(std::getenv("LUMENWICK_FIXTURES")) + "/AssetManager/Prefabs/";
        ClearLists();
    }
    void TearDown() override {
        ClearLists();
        AssetRoot.clear();
        SceneWorld::TearDown();
    }
    static void ClearLists() {
        for (auto *list :
             {&RawFolderLoader::PrefabFiles, &RawFolderLoader::BehaviourTreeFiles, &RawFolderLoader::MaterialFiles,
              &RawFolderLoader::AnimationFiles, &RawFolderLoader::MaterialGraphFiles, &RawFolderLoader::AvatarMaskFiles,
              &RawFolderLoader::SpriteAnimationFiles}) {
            list->clear();
        }
    }
    static int Prototypes() {
        int count = 0;
        for (const BehaviourNode *prototype : BehaviourNodePrototypes) {
            count += prototype != nullptr ? 1 : 0;
        }
        return count;
    }
    // Loads the listed fixture files; the output of the load.
    std::string LoadPrefabs(const std::vector<std::string> &names) {
        for (const std::string &name : names) {
            RawFolderLoader::PrefabFiles.push_back(folder_ + name);
        }
        testing_support::CaptureOutput();
        EXPECT_TRUE(AssetManager::LoadAllAssets());
        return testing_support::TakeCapturedOutput();
    }
    static std::string Unload() {
        testing_support::CaptureOutput();
        AssetManager::UnloadAllAssets();
        return testing_support::TakeCapturedOutput();
    }

    std::string folder_;
};

TEST_F(AssetManagerWorld, EveryPrefabFileIsLoadedAndTheFirstOfTwoWithOneUidIsKept) {
    LoadPrefabs({"Crate.pfb", "Twin.pfb", "Missing.pfb", "NoHeader.pfb", "Barrel.pfb"});
    ASSERT_EQ(AssetManager::PrefabMap.size(), 2u);

    Prefab *crate = AssetManager::FindPrefab("Crate");
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->uid_, 2305843009213800001u);
    ASSERT_NE(crate->root_, nullptr);
    EXPECT_EQ(crate->root_->transform_.GetChildCount(), 1u);
    EXPECT_EQ(crate->objects_.size(), 3u);
    EXPECT_NE(AssetManager::FindPrefab("Barrel"), nullptr) << "files after a failed one still load";
    EXPECT_EQ(AssetManager::FindPrefab("Twin"), nullptr) << "its uid was taken by the first";
    EXPECT_EQ(AssetManager::FindPrefab("crate"), nullptr) << "names match byte for byte";
    EXPECT_EQ(AssetManager::FindPrefab("Crat"), nullptr);
    EXPECT_EQ(AssetManager::FindPrefab(""), nullptr);

    EXPECT_EQ(Unload().find("Deleting unallocated memory!"), std::string::npos);
    EXPECT_TRUE(AssetManager::PrefabMap.empty());
    EXPECT_EQ(AssetManager::FindPrefab("Crate"), nullptr);
    EXPECT_EQ(AssetManager::FindPrefab("Barrel"), nullptr);
    EXPECT_EQ(ObjectRegistry::Count(), 0u) << "the template trees went with their prefabs";
}

TEST_F(AssetManagerWorld, WithNoAssetFilesLoadingStillBuildsTheNodePrototypesAndUnloadingFreesThem) {
    LoadPrefabs({});
    EXPECT_TRUE(AssetManager::PrefabMap.empty());
    EXPECT_EQ(Prototypes(), 49);
    EXPECT_EQ(Unload(), "");
    EXPECT_EQ(Prototypes(), 0);
    EXPECT_EQ(Unload(), "") << "a second unload finds nothing left";
}

TEST_F(AssetManagerWorld, ObjectsThatOutliveScenesAreDestroyedOnceWithTheirChildren) {
    LoadPrefabs({"Crate.pfb"});
    // A standalone tree that no prefab owns and no scene holds, copied from a template, and an editor object.
    GameObject *loose = MemoryPool::New<GameObject>(*AssetManager::FindPrefab("Crate")->root_, true);
    ASSERT_EQ(ObjectRegistry::MapOf(loose), ObjectRegistry::Map::Standalone);
    GameObject *editor = GameObject::CreateEditorObject("Editor Camera", Vector3D(), Vector3D(), Vector3D(1, 1, 1));
    MakeChild(editor, "Gizmo");
    ASSERT_EQ(ObjectRegistry::MapOf(editor), ObjectRegistry::Map::Editor);
    // A scene object is the scene's to free: it stays.
    GameObject *sceneObject = Make("In a scene");

    EXPECT_EQ(ObjectRegistry::UidsOf(ObjectRegistry::Map::Standalone).size(), 6u);
    const std::string output = Unload();
    EXPECT_EQ(output.find("Deleting unallocated memory!"), std::string::npos) << output;
    EXPECT_TRUE(ObjectRegistry::UidsOf(ObjectRegistry::Map::Standalone).empty());
    EXPECT_TRUE(ObjectRegistry::UidsOf(ObjectRegistry::Map::Editor).empty());
    EXPECT_EQ(ObjectRegistry::Count(), 1u);
    EXPECT_EQ(ObjectRegistry::FindByName("In a scene"), sceneObject);
    GameObject::Destroy(sceneObject);
}

TEST_F(AssetManagerWorld, EveryKindLoadsIntoItsMapAndFaultyFilesAreLeftOut) {
    const std::string assets = std::string(std::getenv("LUMENWICK_FIXTURES")) + "/assets/";
    AssetRoot = "Raw\\";
    RawFolderLoader::BehaviourTreeFiles = {assets + "bht/Patrol.bht", assets + "bht/ParentHuge.bht",
                                           assets + "bht/ParentPastEnd.bht"};
    // Both materials carry one uid: the map keeps the first and the second is freed, not leaked.
    RawFolderLoader::MaterialFiles = {assets + "static/StoredPathElsewhere.mtl", assets + "static/Stone.mtl"};
    RawFolderLoader::AnimationFiles = {assets + "static/Walk.ani", assets + "static/Missing.ani"};
    RawFolderLoader::MaterialGraphFiles = {assets + "mgr/Rock.mgr", assets + "mgr/Empty.mgr"};
    RawFolderLoader::AvatarMaskFiles = {assets + "ask/Arm.ask", assets + "ask/NoName.ask"};
    RawFolderLoader::SpriteAnimationFiles = {assets + "static/Loading.sani"};
    LoadPrefabs({"Crate.pfb"});

    EXPECT_EQ(Prototypes(), 49);
    EXPECT_EQ(AssetManager::PrefabMap.size(), 1u);
    // A tree whose "Parent ID" names no node read before is refused, not followed out of its node list.
    EXPECT_EQ(AssetManager::BehaviourTreeMap.size(), 1u);
    EXPECT_NE(AssetManager::FindBehaviourTree("Patrol"), nullptr);
    ASSERT_EQ(AssetManager::MaterialMap.size(), 1u);
    // Where a material is saved comes from the asset folder and its name, not from the path its file holds.
    const VulkanMaterial *stone = AssetManager::MaterialMap.begin()->second;
    EXPECT_EQ(stone->name_, "Stone");
    EXPECT_EQ(stone->fullPath_, "Raw\\Materials\\Stone.mtl");
    ASSERT_NE(AssetManager::FindAnimation("Walk"), nullptr);
    EXPECT_EQ(AssetManager::FindAnimation("Walk")->fullPath_, "Raw\\Animations\\Walk.ani");
    EXPECT_EQ(AssetManager::AnimationMap.size(), 1u);
    EXPECT_EQ(AssetManager::MaterialGraphMap.size(), 1u);
    EXPECT_EQ(AssetManager::AvatarMaskMap.size(), 1u);
    EXPECT_NE(AssetManager::FindSpriteAnimation("Loading"), nullptr);
    EXPECT_EQ(AssetManager::FindSpriteAnimation("loading"), nullptr);

    const std::string output = Unload();
    EXPECT_EQ(output.find("Deleting unallocated memory!"), std::string::npos) << output;
    EXPECT_EQ(Prototypes(), 0);
    for (std::size_t size :
         {AssetManager::PrefabMap.size(), AssetManager::BehaviourTreeMap.size(), AssetManager::MaterialMap.size(),
          AssetManager::AnimationMap.size(), AssetManager::MaterialGraphMap.size(), AssetManager::AvatarMaskMap.size(),
          AssetManager::SpriteAnimationMap.size()}) {
        EXPECT_EQ(size, 0u);
    }
    EXPECT_EQ(AssetManager::FindBehaviourTree("Patrol"), nullptr);
    EXPECT_EQ(AssetManager::FindAnimation("Walk"), nullptr);
    EXPECT_EQ(AssetManager::FindSpriteAnimation("Loading"), nullptr);
}

// An asset file read at start-up names its own numbers that the format cannot hold, by file, line, record and key;
// the fields read as bad numbers and the file stays as it was.
TEST_F(AssetManagerWorld, AnAssetFileNamesItsBadNumbersAndTheyReadAsBadNumbers) {
    const std::string stone =
        testing_support::ReadFileBytes(std::string(std::getenv("LUMENWICK_FIXTURES")) + "/assets/static/Stone.mtl");
    std::string text = stone;
    const auto replace = [&text](const std::string &from, const std::string &to) {
        const std::size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    };
    replace("Value : {0.250000}", "Value : {nan}");
    replace("Value : {0}", "Value : {4294967296}");
    testing_support::TempDir dir;
    const std::filesystem::path file = dir.Write("Materials/Odd.mtl", text);
    AssetRoot = "Raw\\";
    RawFolderLoader::MaterialFiles = {file.string()};
    const std::vector<std::string> lines = testing_support::Lines(LoadPrefabs({}));

    const auto lineOf = [&text](const std::string &snippet) {
        const std::size_t at = text.find(snippet);
        return std::to_string(1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
    };
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Warning: " + file.string() + " line " + lineOf("{4294967296}") +
                             ", Variable \"VulkanMaterial/index\", key \"Value\": \"4294967296\" is outside the range "
                             "of an unsigned 32-bit integer; read as a bad number",
                         "Warning: " + file.string() + " line " + lineOf("{nan}") +
                             ", Variable \"VulkanMaterial/metallic\", key \"Value\": \"nan\" is not a finite number; "
                             "read as a bad number"}));
    ASSERT_EQ(AssetManager::MaterialMap.size(), 1u);
    const VulkanMaterial *odd = AssetManager::MaterialMap.begin()->second;
    EXPECT_EQ(odd->index, 0u);
    EXPECT_EQ(odd->metallic, 0.0f);
    EXPECT_EQ(odd->shaderIndex, 2u) << "the values after a bad number are read as usual";
    EXPECT_EQ(odd->tintColor, (Color{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_EQ(testing_support::ReadFileBytes(file), text);
    Unload();
}

} // namespace
