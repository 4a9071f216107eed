/*
 * Points a test at the staged asset folder and afterwards empties the engine's global state again.
 * SetUp saves the asset root and the current folder, then enters a temporary folder whose
 * folderLoc.txt leads to the stage; TearDown undoes this and clears the global lists and maps.
 * LoadStagedMesh and ForgetMeshes work on the shared mesh slots and can be used without the
 * fixture.
 */
#include "tests/support/StagedContent.h"

#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Graphics/VulkanMesh.h"
#include "EngineLib/Graphics/VulkanTexture.h"
#include "EngineLib/Objects/Animation.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/AvatarMask.h"
#include "EngineLib/Objects/RawFolderLoader.h"

#include <algorithm>
#include <cstdlib>

namespace testing_support {

void StagedContent::SetUp() {
    const char *stage = std::getenv("LUMENWICK_STAGE");
    ASSERT_NE(stage, nullptr);
    stagedAssets_ = std::filesystem::path(stage) / "Assets";
    savedRoot_ = AssetRoot;
    previous_ = std::filesystem::current_path();
    // The path stands on the second line, below a label line, and both lines end in CRLF.
    dir_.Write("folderLoc.txt", "Raw asset folder\r\n" + std::string(stage) + "/Assets\r\n");
    std::filesystem::current_path(dir_.Path());
}

void StagedContent::TearDown() {
    // The temporary folder goes with the fixture object, after TearDown, so the process has to
    // leave it here.
    std::filesystem::current_path(previous_);
    ForgetMeshes();
    for (auto *list :
         {&RawFolderLoader::TextureFiles, &RawFolderLoader::MeshFiles, &RawFolderLoader::MaterialFiles,
          &RawFolderLoader::PrefabFiles, &RawFolderLoader::SoundFiles, &RawFolderLoader::BehaviourTreeFiles,
          &RawFolderLoader::AnimationFiles, &RawFolderLoader::MaterialGraphFiles, &RawFolderLoader::AvatarMaskFiles,
          &RawFolderLoader::SpriteAnimationFiles, &RawFolderLoader::SceneFileNames, &PendingTextureFiles}) {
        list->clear();
    }
    RawFolderLoader::SoundAssets.clear();
    RawFolderLoader::FileTimes.clear();
    AssetRoot = savedRoot_;
    for (auto &[uid, clip] : AssetManager::AnimationMap) {
        MemoryPool::Delete(clip);
    }
    // The loop above leaves deleted pointers in the map, so it is emptied at once.
    AssetManager::AnimationMap.clear();
    for (auto &[uid, mask] : AssetManager::AvatarMaskMap) {
        MemoryPool::Delete(mask);
    }
    AssetManager::AvatarMaskMap.clear();
}

bool LoadStagedMesh(std::uint32_t slot) {
    const char *stage = std::getenv("LUMENWICK_STAGE");
    if (stage == nullptr || slot >= MeshSlots.size()) {
        return false;
    }
    // The list names its files below the asset root.
    const std::string savedRoot = AssetRoot;
    // The file name is appended directly, so the root must end in a separator: stage "/s" gives
    // "/s/Assets\MegaMesh.mgm".
    AssetRoot = (std::filesystem::path(stage) / "Assets").string() + "\\";
    VulkanMesh::InitBuiltInMeshes();
    // The slot is loaded only if the list was read.
    const bool loaded = VulkanMesh::LoadMegaMesh(AssetRoot + "MegaMesh.mgm") && MeshSlots[slot].Load();
    AssetRoot = savedRoot;
    return loaded;
}

void ForgetMeshes() {
    for (VulkanMesh &mesh : MeshSlots) {
        mesh.FreeBuffers();
        mesh = VulkanMesh();
    }
    MeshFreeSlots.clear();
    MeshLoadQueue.clear();
    MeshLoadTotal = 0;
    PendingMeshFiles.clear();
    MegaMeshPath.clear();
    MeshRegistryReady = false;
}

std::vector<std::filesystem::path> FilesBelow(const std::filesystem::path &folder, const std::string &extension) {
    std::vector<std::filesystem::path> files;
    // The recursive iterator would throw on a missing folder.
    if (!std::filesystem::exists(folder)) {
        return files;
    }
    for (const std::filesystem::directory_entry &entry : std::filesystem::recursive_directory_iterator(folder)) {
        // The extension includes its dot and the case counts: ".ogg" takes "a.ogg" but not
        // "a.OGG".
        if (entry.is_regular_file() && entry.path().extension() == extension) {
            files.push_back(entry.path());
        }
    }
    // Directory iteration has no set order; sorting makes the result repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace testing_support
