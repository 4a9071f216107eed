// The skeletal animator's pose: frames sampled with interpolation, a second clip mixed in, a fade from the last
// pose, masked layers over the base layer, and the bone objects moved with their bones; worked by hand on a table
// of translation-only matrices (frame f, bone b: a translation by (f, b, 0)).
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Input.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Graphics/Animator.h"
#include "EngineLib/Graphics/BoneAttachment.h"
#include "EngineLib/Graphics/VulkanMesh.h"
#include "EngineLib/Objects/Animation.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/AvatarMask.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Transform.h"
#include "EngineLib/Properties/AnimationType.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/MathNear.h"
#include "tests/support/ObjectWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

using testing_support::operator<<;

namespace {

using testing_support::Near;

constexpr std::uint32_t kMesh = 9;
constexpr std::int32_t kFrames = 12;
constexpr std::size_t kBones = 3;

Matrix4x4 T(float x, float y, float z = 0.0f) {
    return Matrix4x4::Translation(Vector3D(x, y, z));
}

class AnimatorPoseTest : public testing_support::ObjectWorld {
protected:
    void SetUp() override {
        ObjectWorld::SetUp();
        for (std::int32_t f = 0; f < kFrames; ++f) {
            std::vector<Matrix4x4> bones;
            for (std::size_t b = 0; b < kBones; ++b) {
                bones.push_back(T(static_cast<float>(f), static_cast<float>(b)));
            }
            MeshSlots[kMesh].animationFrames.push_back(bones);
        }
        // Each bone's relative matrix lifts it by one along z, so a bone that follows its parent shows it.
        MeshSlots[kMesh].relativeBindPoses.assign(kBones, T(0.0f, 0.0f, 1.0f));
        Clip("Base", 0, 8);
        Clip("Arms", 0, 8);
        Clip("Short", 2, 5);
        Clip("Side", 6, 9);
        Clip("Still", 3, 3);
        Clip("Fixed", 6, 6);
        Clip("Beyond", 20, 24);
        object_ = Make("Puppet");
        animator_ = object_->AddComponent<Animator>();
        for (const char *name : {"Base", "Arms", "Short", "Side", "Still", "Fixed", "Beyond"}) {
            animator_->animatorClips.push_back(AnimatorClip{name});
        }
        mask_ = MemoryPool::New<AvatarMask>("ArmMask", 6001);
        mask_->values_ = {0, 1, 0};
        mask_->parents_ = {0, 0, 1};
        AssetManager::AvatarMaskMap[mask_->uid_] = mask_;
        animator_->animationMasks = {AvatarMaskData{6001}};
        animator_->Init();
    }

    void TearDown() override {
        GameObject::Destroy(object_);
        for (Animation *clip : clips_) {
            AssetManager::AnimationMap.erase(clip->uid_);
            MemoryPool::Delete(clip);
        }
        AssetManager::AvatarMaskMap.erase(mask_->uid_);
        MemoryPool::Delete(mask_);
        MeshSlots[kMesh] = VulkanMesh();
        ObjectWorld::TearDown();
    }

    void Clip(const std::string &name, std::int32_t first, std::int32_t last) {
        Animation *clip = MemoryPool::New<Animation>();
        clip->name_ = name;
        clip->playMode = ANIMATION_LOOP;
        clip->meshID = kMesh;
        clip->startingKeyFrame = first;
        clip->endingKeyFrame = last;
        clip->duration = 1.0f;
        AssetManager::AnimationMap[clip->uid_] = clip;
        clips_.push_back(clip);
    }

    // The clip on the layer at a fractional frame, as the clock would leave it.
    AnimatorLayer &At(const std::string &clip, std::int32_t layer, float frame) {
        animator_->StartClip(clip, layer);
        AnimatorLayer &target = animator_->layers_.at(layer);
        target.currentFrame = frame;
        return target;
    }

    GameObject *object_ = nullptr;
    Animator *animator_ = nullptr;
    AvatarMask *mask_ = nullptr;
    std::vector<Animation *> clips_;
};

struct PoseCase {
    const char *name;
    std::vector<Matrix4x4> expected;
};

void ExpectPose(const std::vector<Matrix4x4> &pose, const std::vector<Matrix4x4> &expected) {
    ASSERT_EQ(pose.size(), expected.size());
    for (std::size_t i = 0; i < pose.size(); ++i) {
        EXPECT_TRUE(Near(pose[i], expected[i])) << "bone " << i << ": " << pose[i] << " instead of " << expected[i];
    }
}

TEST_F(AnimatorPoseTest, OneClipIsInterpolatedBetweenWholeFramesAndNotPastItsEnd) {
    At("Base", Animator::kBaseLayer, 2.25f);
    ExpectPose(animator_->ComputePose(), {T(2.25f, 0), T(2.25f, 1), T(2.25f, 2)});
    // At the last frame the next frame of the table is not used, whatever the fraction.
    At("Base", Animator::kBaseLayer, 8.0f);
    ExpectPose(animator_->ComputePose(), {T(8, 0), T(8, 1), T(8, 2)});
    At("Base", Animator::kBaseLayer, 8.5f);
    ExpectPose(animator_->ComputePose(), {T(8, 0), T(8, 1), T(8, 2)});
}

TEST_F(AnimatorPoseTest, AFadeRunsFromTheLastPoseToTheClipsFirstFrame) {
    AnimatorLayer &base = At("Short", Animator::kBaseLayer, 4.5f);
    base.pose = {T(6, 0), T(6, 1), T(6, 2)};
    animator_->crossFading_ = true;
    animator_->crossFadeDuration_ = 1.0f;
    animator_->crossFadeTimer_ = 0.25f;
    // 75 % of frame 6, 25 % of the first frame (2); the frame interpolation is not used during a fade.
    ExpectPose(animator_->ComputePose(), {T(5, 0), T(5, 1), T(5, 2)});
    animator_->crossFadeTimer_ = 3.0f;
    {
        SCOPED_TRACE("capped at the first frame");
        ExpectPose(animator_->ComputePose(), {T(2, 0), T(2, 1), T(2, 2)});
    }
    // A fade of no length read before the advance that ends it is already over: no 0 / 0.
    animator_->crossFadeDuration_ = 0.0f;
    animator_->crossFadeTimer_ = 0.0f;
    ExpectPose(animator_->ComputePose(), {T(2, 0), T(2, 1), T(2, 2)});
    // A layer that never reached a frame has nothing to fade from.
    base.pose.clear();
    EXPECT_TRUE(animator_->ComputePose().empty());
}

TEST_F(AnimatorPoseTest, AMaskedLayerAveragesItsBonesAndTheOthersFollowTheirParents) {
    At("Base", Animator::kBaseLayer, 4.0f);
    At("Arms", 0, 8.0f);
    // Bone 0 (masked off, parent 0): R[0] x Q averaged with R[0]. Bone 1 (the arm): the average of both layers.
    // Bone 2 (masked off, parent 1): the arm's new result x Q averaged with the base pose.
    ExpectPose(animator_->ComputePose(), {T(4, 0, 0.5f), T(6, 1), T(5, 1.5f, 0.5f)});

    // Alone, the masked layer starts from identities: masked-in bones average with them, the others take
    // R[parent] x Q unaveraged.
    animator_->layers_.at(Animator::kBaseLayer).animation.Reset();
    const Matrix4x4 half = T(4.0f, 0.5f);
    Matrix4x4 lifted = half;
    lifted[2][3] = 1.0f;
    ExpectPose(animator_->ComputePose(), {T(0, 0, 1), half, lifted});
}

struct BlendCase {
    const char *name;
    float currentFrame;
    float blendFrame;
    std::int32_t offset;
    float weight;
    std::vector<Matrix4x4> expected;
};

TEST_F(AnimatorPoseTest, ASecondClipWrapsItsFramesWithTheOffsetCountedTwice) {
    const std::vector<BlendCase> cases = {
        // t 5, u 6 wraps to 3 (the first frame + 1): P = frame 5.5 of 5 and 3 = 4. m = 8 + 1 = 9; v 10 wraps to 6
        // (the second clip's first frame): B = 0.75 x 9 + 0.25 x 6 = 8.25. Half of each: 6.125.
        {"both wrap", 5.5f, 8.25f, 1, 0.5f, {T(6.125f, 0), T(6.125f, 1), T(6.125f, 2)}},
        // m = 9 + 1 = 10 wraps to 6 and v = 11 to 7: B = frame 6; P = frame 2 (u 3, fraction 0); a quarter of B.
        {"past the second clip's end", 2.0f, 9.0f, 1, 0.25f, {T(3, 0), T(3, 1), T(3, 2)}},
        {"inside both clips", 3.5f, 6.5f, 0, 1.0f, {T(6.5f, 0), T(6.5f, 1), T(6.5f, 2)}},
    };
    for (const BlendCase &c : cases) {
        SCOPED_TRACE(c.name);
        At("Short", Animator::kBaseLayer, c.currentFrame);
        animator_->PlayBlend("Short", "Side", c.weight, c.offset);
        animator_->layers_.at(Animator::kBaseLayer).blendFrame = c.blendFrame;
        ExpectPose(animator_->ComputePose(), c.expected);
    }

    // Clips of one frame each have nothing to take a remainder by: u stays on the first clip's frame and o and v on
    // the second clip's.
    At("Still", Animator::kBaseLayer, 3.0f);
    animator_->PlayBlend("Still", "Fixed", 0.5f, 0);
    animator_->layers_.at(Animator::kBaseLayer).blendFrame = 6.0f;
    ExpectPose(animator_->ComputePose(), {T(4.5f, 0), T(4.5f, 1), T(4.5f, 2)});
}

TEST_F(AnimatorPoseTest, HoldingNKeyPrintsTheSecondClipsFrames) {
    Input::InitKeyStates();
    Input::InputActive = 1;
    Input::CurrentKeyState[0x4E] = 0x80;
    Input::PreviousKeyState[0x4E] = 0x80;
    At("Short", Animator::kBaseLayer, 5.5f);
    animator_->PlayBlend("Short", "Side", 0.5f, 1);
    animator_->layers_.at(Animator::kBaseLayer).blendFrame = 8.25f;
    testing_support::CaptureOutput();
    animator_->ComputePose();
    EXPECT_EQ(testing_support::TakeCapturedOutput(), "9+ 0.25 of 6\n");
    Input::CurrentKeyState[0x4E] = 0;
    testing_support::CaptureOutput();
    animator_->ComputePose();
    EXPECT_EQ(testing_support::TakeCapturedOutput(), "");
    Input::FreeKeyStates();
}

// Nothing outside a vector is read: frames shorter than the pose, a parent or an attachment index that names no
// matrix, a mask longer than the relative matrices, frames beyond the table.
TEST_F(AnimatorPoseTest, ShortFramesAndBadIndicesStayInsideTheirLists) {
    MeshSlots[kMesh].animationFrames[3].resize(2);
    At("Base", Animator::kBaseLayer, 2.5f);
    {
        SCOPED_TRACE("bone 2 has no frame 3 to move to");
        ExpectPose(animator_->ComputePose(), {T(2.5f, 0), T(2.5f, 1), T(2, 2)});
    }

    MeshSlots[kMesh].animationFrames[3] = {T(3, 0), T(3, 1), T(3, 2)};
    mask_->parents_ = {7, 0, -1};
    At("Base", Animator::kBaseLayer, 4.0f);
    At("Arms", 0, 8.0f);
    {
        SCOPED_TRACE("bones with no parent keep the base pose");
        ExpectPose(animator_->ComputePose(), {T(4, 0), T(6, 1), T(4, 2)});
    }

    mask_->values_ = {1, 1, 1, 1, 1};
    mask_->parents_ = {0, 0, 1};
    MeshSlots[kMesh].relativeBindPoses.resize(2);
    {
        SCOPED_TRACE("stops at the shorter list");
        ExpectPose(animator_->ComputePose(), {T(6, 0), T(6, 1), T(4, 2)});
    }

    animator_->layers_.at(0).animation.Reset();
    At("Beyond", Animator::kBaseLayer, 21.0f);
    EXPECT_TRUE(animator_->ComputePose().empty());
}

// Each attachment's object goes to 0.01 x R[index] (offset, 1); one whose index names no matrix is not moved.
TEST_F(AnimatorPoseTest, BoneObjectsFollowTheirBones) {
    GameObject *root = MakeChild(object_, "root");
    GameObject *hand = MakeChild(root, "hand", Vector3D(1.0f, 2.0f, 3.0f));
    hand->AddComponent<BoneAttachment>(2);
    GameObject *stray = MakeChild(root, "stray", Vector3D(4.0f, 5.0f, 6.0f));
    stray->AddComponent<BoneAttachment>(3);
    for (GameObject *bone : {hand, stray}) {
        bone->GetComponent<BoneAttachment>()->offset_ = Vector3D(100.0f, 200.0f, 300.0f);
    }
    animator_->OnInit();
    ASSERT_EQ(animator_->boneAttachments_.size(), 2u);

    At("Base", Animator::kBaseLayer, 2.25f);
    animator_->ComputePose();
    EXPECT_TRUE(Near(hand->transform_.localPosition_, Vector3D(1.0225f, 2.02f, 3.0f)));
    EXPECT_TRUE(Near(stray->transform_.localPosition_, Vector3D(4.0f, 5.0f, 6.0f)));

    // With no pose nothing moves.
    hand->transform_.SetLocalPosition(Vector3D(0.0f, 0.0f, 0.0f));
    animator_->layers_.at(Animator::kBaseLayer).animation.Reset();
    EXPECT_TRUE(animator_->ComputePose().empty());
    EXPECT_TRUE(Near(hand->transform_.localPosition_, Vector3D(0.0f, 0.0f, 0.0f)));
}

// The pose is the component's own vector, refilled in place each call.
TEST_F(AnimatorPoseTest, ThePoseIsKeptInTheComponent) {
    At("Base", Animator::kBaseLayer, 1.5f);
    const std::vector<Matrix4x4> &first = animator_->ComputePose();
    const Matrix4x4 *storage = first.data();
    At("Base", Animator::kBaseLayer, 2.5f);
    const std::vector<Matrix4x4> &second = animator_->ComputePose();
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(second.data(), storage);
    ExpectPose(second, {T(2.5f, 0), T(2.5f, 1), T(2.5f, 2)});
}

} // namespace
