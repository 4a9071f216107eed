/*
 * Gives each test a fresh memory pool, a temporary asset root with its folders, and helpers that
 * read fixtures and written files. SetUp points the global AssetRoot at the temporary directory.
 * TearDown frees the assets held by the global maps, the prototypes and the current graph, then
 * fails the test if the pool still reports blocks in use.
 */
#include "tests/support/AssetFiles.h"

#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Objects/Animation.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/AvatarMask.h"
#include "EngineLib/Objects/BehaviourNode.h"
#include "EngineLib/Objects/BehaviourTree.h"
#include "EngineLib/Objects/MaterialGraph.h"
#include "EngineLib/Objects/RawFolderLoader.h"
#include "EngineLib/Objects/SpriteAnimation.h"
#include "EngineLib/Objects/VulkanMaterial.h"
#include "EngineLib/Objects/WaypointGraph.h"
#include "tests/support/CapturedOutput.h"

#include <cstdlib>
#include <filesystem>

namespace testing_support {

namespace {

template <class Map> void FreeAll(Map &map) {
    for (auto &[uid, asset] : map) {
        MemoryPool::Delete(asset);
    }
    // Clearing the map keeps the freed pointers from reaching the next test.
    map.clear();
}

} // namespace

void AssetFiles::SetUp() {
    testing_support::CaptureOutput();
    // Blocks left over from earlier code are released here and the report is thrown away, so they
    // can't fail this test.
    MemoryPool::ReportLeaksAndRelease();
    testing_support::TakeCapturedOutput();
    MemoryPool::AddPage(0x10000);
    // Paths are made by plain concatenation, as in AssetRoot + "Materials\\Stone.mtl", so the root
    // must end in a separator.
    AssetRoot = root_.Path().string() + "\\";
    for (const char *folder : {"BehaviourTrees", "Materials", "Animations", "SpriteAnimations", "WaypointGraphs",
                               "AvatarMasks", "MaterialGraphs"}) {
        std::filesystem::create_directories(root_.Path() / folder);
    }
}

void AssetFiles::TearDown() {
    FreeAll(AssetManager::BehaviourTreeMap);
    FreeAll(AssetManager::BehaviourTreeInstanceMap);
    for (BehaviourNode *&prototype : BehaviourNodePrototypes) {
        MemoryPool::Delete(prototype);
        prototype = nullptr;
    }
    FreeAll(AssetManager::MaterialMap);
    FreeAll(AssetManager::AnimationMap);
    FreeAll(AssetManager::MaterialGraphMap);
    FreeAll(AssetManager::AvatarMaskMap);
    FreeAll(AssetManager::SpriteAnimationMap);
    MemoryPool::Delete(CurrentWaypointGraph);
    CurrentWaypointGraph = nullptr;
    AssetRoot.clear();
    testing_support::CaptureOutput();
    // This has to follow the deletions above, or assets still held by the globals would count as
    // leaks.
    MemoryPool::ReportLeaksAndRelease();
    const std::string report = testing_support::TakeCapturedOutput();
    EXPECT_EQ(report, "") << "pool blocks still in use";
}

std::string AssetFiles::FixturePath(const std::string &relative) {
    return std::string(std::getenv("LUMENWICK_FIXTURES")) + "/assets/" + relative;
}

std::string AssetFiles::Fixture(const std::string &relative) {
    const std::string path = FixturePath(relative);
    EXPECT_TRUE(std::filesystem::exists(path)) << path;
    return ReadFileBytes(path);
}

std::string AssetFiles::Expected(const std::string &relative) {
    std::string text = Fixture(relative);
    const std::string token = "%ROOT%";
    for (std::size_t at = text.find(token); at != std::string::npos; at = text.find(token, at)) {
        text.replace(at, token.size(), AssetRoot);
        // Stepping past the inserted root keeps the search from scanning the replacement text.
        at += AssetRoot.size();
    }
    return text;
}

std::string AssetFiles::Written(const std::string &relative) const {
    return ReadFileBytes(root_.Path() / relative);
}

} // namespace testing_support
