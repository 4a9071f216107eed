/*
 * Builds a complete animated figure for rendering tests. Load generates a mesh file, loads and
 * uploads it, enters clips and an arm mask in the global asset maps, and then sets up the
 * renderer, the bone objects and the animator in that order. The clips and the renderer refer to
 * the mesh by the slot it landed in. BoneObject looks up the resulting bones, JointInFrame gives
 * the expected joint positions from the generator's own tables, and Advance steps the animator by
 * a chosen time.
 */
#include "tests/support/SkinnedFigure.h"

#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Graphics/Animator.h"
#include "EngineLib/Graphics/BoneAttachment.h"
#include "EngineLib/Graphics/VulkanMesh.h"
#include "EngineLib/Graphics/VulkanRenderer.h"
#include "EngineLib/Objects/Animation.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/AvatarMask.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Transform.h"
#include "tests/support/CapturedOutput.h"
#include "tools/mesh_generator/MeshGenerator.h"
#include "tools/mesh_generator/Rig.h"

namespace testing_support {

SkinnedFigure::~SkinnedFigure() {
    for (Animation *clip : clips_) {
        // The uid is read from the clip, so the map entry has to go before the clip is deleted.
        AssetManager::AnimationMap.erase(clip->uid_);
        MemoryPool::Delete(clip);
    }
    if (mask_ != nullptr) {
        AssetManager::AvatarMaskMap.erase(mask_->uid_);
        MemoryPool::Delete(mask_);
    }
}

bool SkinnedFigure::Load(LitScene &scene) {
    if (MeshFreeSlots.empty()) {
        return false;
    }
    const std::string path = (dir_.Path() / "TestFigure.boi").string();
    if (!meshgen::WriteFile(path, meshgen::Encode(meshgen::TestFigure()))) {
        return false;
    }
    CaptureOutput();
    VulkanMesh::LoadFile(path);
    TakeCapturedOutput();
    // The slot is found by the file's path, and the loop stops at the first match. It stays -1
    // when no mesh carries that path.
    for (size_t i = 0; i < MeshSlots.size() && slot < 0; ++i) {
        if (MeshSlots[i].fullPath_ == path) {
            slot = static_cast<int32_t>(i);
        }
    }
    if (slot < 0) {
        return false;
    }
    VulkanMesh &mesh = MeshSlots[static_cast<size_t>(slot)];
    // The mask and the clips come from the generator's tables, so a mesh with another bone count
    // than its rig is refused, as is one without vertices.
    if (mesh.bones.size() != meshgen::FigureRig().Bones().size() || mesh.vertices.empty()) {
        return false;
    }
    mesh.Upload();

    for (const meshgen::FigureClip &made : meshgen::FigureClips()) {
        Animation *clip = MemoryPool::New<Animation>();
        clip->name_ = made.name;
        clip->playMode = made.playMode;
        clip->meshID = static_cast<uint32_t>(slot);
        clip->startingKeyFrame = made.firstFrame;
        clip->endingKeyFrame = made.lastFrame;
        clip->duration = made.duration;
        // The map is keyed by the uid the new clip already has; clips_ keeps the pointer for the
        // destructor.
        AssetManager::AnimationMap[clip->uid_] = clip;
        clips_.push_back(clip);
    }
    const meshgen::FigureMask arm = meshgen::FigureArmMask();
    mask_ = MemoryPool::New<AvatarMask>(arm.name, arm.uid);
    mask_->values_ = arm.values;
    mask_->parents_ = arm.parents;
    AssetManager::AvatarMaskMap[mask_->uid_] = mask_;

    object = scene.Object("Figure", {0.0f, 0.0f, 0.0f});
    renderer = object->AddComponent<VulkanRenderer>();
    renderer->indexMesh = VulkanMeshData{static_cast<uint32_t>(slot)};
    renderer->OnLoad();
    mesh.CreateBoneObjects(&object->transform_);
    // As a scene load does: every bone attachment's OnLoad, then its OnInit, which takes its offset.
    std::vector<BoneAttachment *> attachments;
    // Two levels are walked, the object's children and their children. They are gathered first so
    // that every OnLoad is over before the first OnInit; bones without an attachment give null and
    // are skipped in both passes.
    for (Transform *bone : object->transform_.children_) {
        attachments.push_back(bone->GetGameObject()->GetComponent<BoneAttachment>());
        for (Transform *child : bone->children_) {
            attachments.push_back(child->GetGameObject()->GetComponent<BoneAttachment>());
        }
    }
    for (BoneAttachment *attachment : attachments) {
        if (attachment != nullptr) {
            attachment->OnLoad();
        }
    }
    for (BoneAttachment *attachment : attachments) {
        if (attachment != nullptr) {
            attachment->OnInit();
        }
    }
    // The animator comes last: it names its clips and gives its mask by uid, so these are in the
    // asset maps, and the bone objects exist, when its hooks run.
    animator = object->AddComponent<Animator>();
    for (const Animation *clip : clips_) {
        animator->animatorClips.push_back(AnimatorClip{clip->name_});
    }
    animator->animationMasks = {AvatarMaskData{arm.uid}};
    animator->OnLoad();
    animator->OnInit();
    return true;
}

GameObject *SkinnedFigure::BoneObject(const std::string &name) const {
    if (object == nullptr) {
        return nullptr;
    }
    Transform *root = object->transform_.FindChild("root", false);
    if (root == nullptr) {
        return nullptr;
    }
    // The root is not a child of itself, so it is answered before the search below it.
    if (name == "root") {
        return root->GetGameObject();
    }
    Transform *bone = root->FindChild(name, false);
    return bone != nullptr ? bone->GetGameObject() : nullptr;
}

Vector3D SkinnedFigure::JointInFrame(const std::string &bone, int32_t frame) {
    const meshgen::Rig rig = meshgen::FigureRig();
    const int32_t index = rig.Find(bone);
    const meshgen::Mesh figure = meshgen::TestFigure();
    // An unknown bone or a frame outside the table gives the origin.
    if (index < 0 || frame < 0 || static_cast<size_t>(frame) >= figure.frames.size()) {
        return {0.0f, 0.0f, 0.0f};
    }
    const meshgen::Matrix &posed = figure.frames[static_cast<size_t>(frame)][static_cast<size_t>(index)];
    // Elements 3, 7 and 11 end the three rows of four and hold the translation. The factor brings
    // it to world units: 150 becomes 1.5.
    return Vector3D(posed[3], posed[7], posed[11]) * 0.01f;
}

void SkinnedFigure::Advance(float seconds) const {
    // The global frame time is swapped for this one update and put back, so nothing else sees the
    // test's step. Load must have succeeded first, as the animator is null until then.
    const float saved = DeltaTime;
    DeltaTime = seconds;
    animator->OnUpdate();
    DeltaTime = saved;
}

} // namespace testing_support
