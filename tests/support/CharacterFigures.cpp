/*
 * Turns staged rig and clip files into animated figures for a scene. Load must succeed first: it
 * finds the mesh slot the rig landed in, uploads it and registers the clips under that slot. Add
 * then builds objects that draw this slot and list those clips, and Pose moves one figure to a
 * chosen moment. The clips belong to this object, although the asset manager's map lists them too.
 */
#include "tests/support/CharacterFigures.h"

#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Graphics/Animator.h"
#include "EngineLib/Graphics/VulkanMesh.h"
#include "EngineLib/Graphics/VulkanRenderer.h"
#include "EngineLib/Objects/Animation.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Properties/Serializer.h"
#include "tests/support/CapturedOutput.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace testing_support {

CharacterFigures::~CharacterFigures() {
    for (Animation *clip : clips_) {
        // The map entry goes before the clip does, since the key is read from the clip and the map
        // must not keep a dangling pointer.
        AssetManager::AnimationMap.erase(clip->uid_);
        MemoryPool::Delete(clip);
    }
}

bool CharacterFigures::Load(const std::string &rig, const std::string &clipPrefix) {
    return Load("Characters", rig, clipPrefix);
}

bool CharacterFigures::Load(const std::string &folder, const std::string &rig, const std::string &clipPrefix) {
    const char *stage = std::getenv("LUMENWICK_STAGE");
    // Without a staged folder or a free slot there is nothing to load, and the caller learns it
    // from the false result.
    if (stage == nullptr || MeshFreeSlots.empty()) {
        return false;
    }
    const std::filesystem::path assets = std::filesystem::path(stage) / "Assets";
    const std::string path = (assets / "Meshes" / folder / (rig + ".boi")).string();
    // Whatever the loader prints is captured and dropped, which keeps it out of the test's output.
    CaptureOutput();
    VulkanMesh::LoadFile(path);
    TakeCapturedOutput();
    // The slot is looked up by the path the file was loaded from; the loop ends at the first
    // match.
    for (size_t i = 0; i < MeshSlots.size() && slot < 0; ++i) {
        if (MeshSlots[i].fullPath_ == path) {
            slot = static_cast<int32_t>(i);
        }
    }
    if (slot < 0 || MeshSlots[static_cast<size_t>(slot)].vertices.empty()) {
        return false;
    }
    MeshSlots[static_cast<size_t>(slot)].Upload();

    std::vector<std::filesystem::path> files;
    for (const auto &entry : std::filesystem::directory_iterator(assets / "Animations")) {
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test.
        if (entry.path().filename().string().rfind(clipPrefix, 0) == 0) {
            files.push_back(entry.path());
        }
    }
    // A directory is listed in no fixed order; sorting keeps the order of the clips, and so of
    // each animator's list, the same from run to run.
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path &file : files) {
        std::ifstream in(file, std::ios::binary);
        Animation *clip = Animation::Load(in);
        if (clip == nullptr) {
            continue;
        }
        // The staged clips name the rig's slot in the game's mesh list; here the rig sits in the slot it got.
        clip->meshID = static_cast<uint32_t>(slot);
        AssetManager::AnimationMap[clip->uid_] = clip;
        clips_.push_back(clip);
    }
    return !clips_.empty();
}

CharacterFigures::Figure CharacterFigures::Add(LitScene &scene, const Vector3D &position, const Vector3D &rotation) {
    Figure figure;
    figure.object = scene.Object("Figure" + std::to_string(++figures_), position, rotation);
    figure.renderer = figure.object->AddComponent<VulkanRenderer>();
    figure.renderer->indexMesh = VulkanMeshData{static_cast<uint32_t>(slot)};
    figure.renderer->OnLoad();
    figure.animator = figure.object->AddComponent<Animator>();
    // The list is filled before OnLoad and OnInit, so that both see every clip.
    for (const Animation *clip : clips_) {
        figure.animator->animatorClips.push_back(AnimatorClip{clip->GetName()});
    }
    figure.animator->OnLoad();
    figure.animator->OnInit();
    return figure;
}

// Restarts the clip, runs one update in which no time passes, then one that covers the whole
// distance in a single step: a clip of 2 seconds at fraction 0.25 gets a step of 0.5. The time
// scale is 1 meanwhile so that the step is not stretched. Both globals are put back afterwards
// because the rest of the program shares them.
void CharacterFigures::Pose(const Figure &figure, const std::string &clip, float fraction) {
    figure.animator->Restart(clip, Animator::kBaseLayer);
    const float savedDelta = DeltaTime;
    const float savedScale = TimeScale;
    TimeScale = 1.0f;
    DeltaTime = 0.0f;
    figure.animator->OnUpdate();
    DeltaTime = figure.animator->GetClipLength(clip) * fraction;
    figure.animator->OnUpdate();
    DeltaTime = savedDelta;
    TimeScale = savedScale;
}

float CharacterFigures::Duration(const std::string &clip) const {
    for (const Animation *made : clips_) {
        if (made->GetName() == clip) {
            return made->duration;
        }
    }
    return 0.0f;
}

} // namespace testing_support
