// The asset loader table: what the raw folder walk and the asset manager hand to the renderer, and that without a
// renderer (this program has none) the assets still load as records.
#include "EngineLib/Objects/AssetLoaders.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/MaterialGraph.h"
#include "EngineLib/Objects/RawFolderLoader.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/SceneComponents.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// What the recording entries were handed, in order.
struct Handed {
    std::vector<Names> textureLists;
    std::vector<Names> meshLists;
    std::vector<std::uint64_t> graphsMade;
    std::vector<std::uint64_t> graphsLoaded;
};
Handed handed;

AssetLoaderTable RecordingTable() {
    AssetLoaderTable table;
    table.textureFiles = [](const Names &files) { handed.textureLists.push_back(files); };
    table.meshFiles = [](const Names &files) { handed.meshLists.push_back(files); };
    table.materialGraphMade = [](std::uint64_t uid) { handed.graphsMade.push_back(uid); };
    table.materialGraphLoaded = [](std::uint64_t uid) { handed.graphsLoaded.push_back(uid); };
    return table;
}

class AssetLoaders : public testing_support::SceneWorld {
protected:
    void SetUp() override {
        SceneWorld::SetUp();
        kept_ = ::AssetLoaders();
        handed = {};
        ClearLists();
    }
    void TearDown() override {
        ::AssetLoaders() = kept_;
        ClearLists();
        AssetRoot.clear();
        SceneWorld::TearDown();
    }
    static void ClearLists() {
        for (auto *list :
             {&RawFolderLoader::TextureFiles, &RawFolderLoader::MeshFiles, &RawFolderLoader::MaterialFiles,
              &RawFolderLoader::PrefabFiles, &RawFolderLoader::SoundFiles, &RawFolderLoader::BehaviourTreeFiles,
              &RawFolderLoader::AnimationFiles, &RawFolderLoader::MaterialGraphFiles, &RawFolderLoader::AvatarMaskFiles,
              &RawFolderLoader::SpriteAnimationFiles, &RawFolderLoader::SceneFileNames}) {
            list->clear();
        }
        RawFolderLoader::SoundAssets.clear();
        RawFolderLoader::FileTimes.clear();
    }
    // Walks the raw folder fixture from a fresh working directory, as the game's start-up does.
    void Walk() {
        const fs::path previous = fs::current_path();
        fs::current_path(dir_.Path());
        dir_.Write("folderLoc.txt",
                   "Raw asset folder\r\n" + std::string(std::getenv("LUMENWICK_FIXTURES")) + "/RawFolder\r\n");
        RawFolderLoader::Init();
        fs::current_path(previous);
    }
    static std::string Graph(const std::string &name) {
        return std::string(std::getenv("LUMENWICK_FIXTURES")) + "/assets/mgr/" + name;
    }
    static void LoadAndUnload() {
        testing_support::CaptureOutput();
        EXPECT_TRUE(AssetManager::LoadAllAssets());
        testing_support::TakeCapturedOutput();
    }

    testing_support::TempDir dir_;
    AssetLoaderTable kept_;
};

TEST_F(AssetLoaders, TheTableIsEmptyInAProgramWithoutTheRenderer) {
    const AssetLoaderTable &table = ::AssetLoaders();
    EXPECT_EQ(table.textureFiles, nullptr);
    EXPECT_EQ(table.meshFiles, nullptr);
    EXPECT_EQ(table.materialGraphMade, nullptr);
    EXPECT_EQ(table.materialGraphLoaded, nullptr);
}

// The walk hands the renderer the texture and mesh lists it found, once each, exactly as it keeps them; with an
// empty table it finds the same lists and hands them to nobody.
TEST_F(AssetLoaders, TheFolderWalkHandsItsTextureAndMeshListsToTheTable) {
    ::AssetLoaders() = RecordingTable();
    Walk();
    ASSERT_EQ(handed.textureLists.size(), 1u);
    ASSERT_EQ(handed.meshLists.size(), 1u);
    EXPECT_EQ(handed.textureLists[0], RawFolderLoader::TextureFiles);
    EXPECT_EQ(handed.meshLists[0], RawFolderLoader::MeshFiles);
    EXPECT_EQ(handed.textureLists[0].size(), 4u) << "the hidden file is passed over";
    EXPECT_EQ(handed.meshLists[0].size(), 1u);
    const Names textures = RawFolderLoader::TextureFiles;
    const Names meshes = RawFolderLoader::MeshFiles;

    ClearLists();
    ::AssetLoaders() = AssetLoaderTable{};
    handed = {};
    Walk();
    EXPECT_EQ(RawFolderLoader::TextureFiles, textures);
    EXPECT_EQ(RawFolderLoader::MeshFiles, meshes);
    EXPECT_TRUE(handed.textureLists.empty());
}

// Every graph made under a uid asks for its preview slot; only a graph the map keeps asks for its preview's
// targets, so a second file with a uid already taken makes no preview. Without a table the graph loads all the
// same, as a record.
TEST_F(AssetLoaders, OnlyAGraphTheMapKeepsAsksForItsPreview) {
    ::AssetLoaders() = RecordingTable();
    RawFolderLoader::MaterialGraphFiles = {Graph("Rock.mgr"), Graph("Rock.mgr")};
    LoadAndUnload();
    ASSERT_EQ(AssetManager::MaterialGraphMap.size(), 1u);
    const std::uint64_t uid = AssetManager::MaterialGraphMap.begin()->first;
    EXPECT_EQ(uid, 3000000000000000020ull);
    EXPECT_EQ(handed.graphsMade, (std::vector<std::uint64_t>{uid, uid}));
    EXPECT_EQ(handed.graphsLoaded, (std::vector<std::uint64_t>{uid}));
    AssetManager::UnloadAllAssets();

    ::AssetLoaders() = AssetLoaderTable{};
    handed = {};
    LoadAndUnload();
    ASSERT_EQ(AssetManager::MaterialGraphMap.size(), 1u);
    const MaterialGraph *graph = AssetManager::MaterialGraphMap.begin()->second;
    EXPECT_EQ(graph->GetName(), "Rock");
    EXPECT_FALSE(graph->nodes.empty());
    EXPECT_TRUE(handed.graphsMade.empty());
    AssetManager::UnloadAllAssets();
}

// A graph made without a uid (a new graph in the editor) takes the placeholder uid and asks for no preview.
TEST_F(AssetLoaders, AGraphWithoutAUidAsksForNoPreviewSlot) {
    ::AssetLoaders() = RecordingTable();
    MaterialGraph unnamed("Fresh", 0);
    EXPECT_EQ(unnamed.uid_, 0xFFFFFFFFull);
    MaterialGraph named("Kept", 77);
    EXPECT_EQ(handed.graphsMade, (std::vector<std::uint64_t>{77}));
}

} // namespace
