// The generator's rigs and its test figure: bones with parents, weights, frames baked as the bones' posed
// transforms with bind matrices their inverses at rest, read by the engine's mesh reader and played by its animator
// so that a bone object follows its bone.
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Graphics/Animator.h"
#include "EngineLib/Graphics/BoneAttachment.h"
#include "EngineLib/Graphics/VulkanMesh.h"
#include "EngineLib/Objects/Animation.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Transform.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/MathNear.h"
#include "tests/support/ObjectWorld.h"
#include "tools/mesh_generator/MeshGenerator.h"
#include "tools/mesh_generator/Rig.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using testing_support::operator<<;

namespace {

using meshgen::Matrix;
using meshgen::Vec3;

void ExpectMatrixNear(const Matrix &a, const Matrix &b, float tolerance = 1e-4f) {
    for (int e = 0; e < 16; ++e) {
        EXPECT_NEAR(a[e], b[e], tolerance) << "element " << e;
    }
}

void ExpectVecNear(const Vec3 &a, const Vec3 &b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// A three-bone chain: a base at the origin, an arm on it and a hand on the arm.
meshgen::Rig Chain() {
    meshgen::Rig rig;
    rig.AddBone("base", "", {0.0f, 0.0f, 0.0f});
    rig.AddBone("arm", "base", {0.0f, 100.0f, 0.0f});
    rig.AddBone("hand", "arm", {0.0f, 200.0f, 0.0f});
    return rig;
}

TEST(Rig, BonesNameEarlierParentsAndAreFoundByName) {
    meshgen::Rig rig = Chain();
    EXPECT_EQ(rig.Find("base"), 0);
    EXPECT_EQ(rig.Find("hand"), 2);
    EXPECT_EQ(rig.Find("foot"), -1);
    EXPECT_EQ(rig.Bones()[0].parent, 0) << "the first bone names itself";
    EXPECT_EQ(rig.Bones()[2].parent, 1);
    EXPECT_EQ(rig.AddBone("finger", "thumb", {0.0f, 0.0f, 0.0f}), -1) << "no such parent";
    EXPECT_EQ(rig.Bones().size(), 3u);
}

// A turn about a joint carries every bone below it round that joint, and leaves the others.
TEST(Rig, ATurnMovesTheBonesBelowItAboutItsJoint) {
    const meshgen::Rig rig = Chain();
    const std::vector<Matrix> rest = rig.Posed({});
    ExpectVecNear(meshgen::TransformPoint(rest[2], {0.0f, 0.0f, 0.0f}), {0.0f, 200.0f, 0.0f});

    const std::vector<Matrix> posed = rig.Posed({{1, {0.0f, 0.0f, 90.0f}}});
    ExpectVecNear(meshgen::TransformPoint(posed[0], {0.0f, 0.0f, 0.0f}), {0.0f, 0.0f, 0.0f});
    ExpectVecNear(meshgen::TransformPoint(posed[1], {0.0f, 0.0f, 0.0f}), {0.0f, 100.0f, 0.0f});
    // 90 degrees about z turns +y into -x.
    ExpectVecNear(meshgen::TransformPoint(posed[2], {0.0f, 0.0f, 0.0f}), {-100.0f, 100.0f, 0.0f});
    // Turns add up along the chain: the hand's own turn on top of the arm's points it straight down, so a point
    // 10 along the hand lies 10 below the hand's joint.
    const std::vector<Matrix> both = rig.Posed({{1, {0.0f, 0.0f, 90.0f}}, {2, {0.0f, 0.0f, 90.0f}}});
    ExpectVecNear(meshgen::TransformPoint(both[2], {0.0f, 0.0f, 0.0f}), {-100.0f, 100.0f, 0.0f});
    ExpectVecNear(meshgen::TransformPoint(both[2], {0.0f, 10.0f, 0.0f}), {-100.0f, 90.0f, 0.0f});
}

// Posed transform times bind matrix: the identity at rest, and at any pose the rigid move of the bone.
TEST(Rig, BindMatricesUndoTheRestPose) {
    const meshgen::Rig rig = Chain();
    const std::vector<Matrix> bind = rig.BindMatrices();
    const std::vector<Matrix> rest = rig.Posed({});
    for (size_t i = 0; i < bind.size(); ++i) {
        SCOPED_TRACE(i);
        ExpectMatrixNear(meshgen::Multiply(rest[i], bind[i]), meshgen::Identity());
    }
    const std::vector<Matrix> posed = rig.Posed({{1, {0.0f, 0.0f, 90.0f}}});
    // A vertex on the hand, 10 above its joint at rest, ends 10 along the turned arm's direction from the hand.
    ExpectVecNear(meshgen::TransformPoint(meshgen::Multiply(posed[2], bind[2]), {0.0f, 210.0f, 0.0f}),
                  {-110.0f, 100.0f, 0.0f});
    const Matrix turned = meshgen::Rotation({20.0f, -35.0f, 50.0f});
    ExpectMatrixNear(meshgen::Multiply(turned, meshgen::RigidInverse(turned)), meshgen::Identity());
}

TEST(Rig, WeightsAreScaledToOneAndZeroWeightsLeaveVerticesUnweighted) {
    meshgen::Mesh mesh;
    meshgen::AddBox(mesh, {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f});
    const size_t second = mesh.vertices.size();
    meshgen::AddBox(mesh, {0.0f, 5.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f});
    meshgen::SkinVertices(mesh, 0, {{2, 3.0f}, {1, 1.0f}});
    meshgen::SkinVertices(mesh, second, {{4, 0.0f}});
    EXPECT_EQ(mesh.vertices[0].boneIds, (std::array<float, 4>{2.0f, 1.0f, 0.0f, 0.0f}));
    EXPECT_EQ(mesh.vertices[0].boneWeights, (std::array<float, 4>{0.75f, 0.25f, 0.0f, 0.0f}));
    EXPECT_EQ(mesh.vertices[second].boneWeights, (std::array<float, 4>{0.0f, 0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(mesh.vertices.back().boneIds[0], 4.0f);
}

// The figure as the engine reads it: twelve bones, the parents as reference indices, the relative bind poses the
// steps from parent joint to joint, the hand boxes centred on their bones, the right one the only green part.
TEST(TestFigure, ReadsAsATwelveBoneRigWithItsHandBoxOnItsBone) {
    const meshgen::Mesh made = meshgen::TestFigure();
    std::istringstream in(meshgen::Encode(made));
    VulkanMesh mesh;
    testing_support::CaptureOutput();
    mesh.ReadLines(in, "TestFigure.boi");
    EXPECT_EQ(testing_support::TakeCapturedOutput(), "");
    mesh.ComputeInverseBindPoses();
    const meshgen::Rig rig = meshgen::FigureRig();
    ASSERT_EQ(mesh.bones.size(), 12u);
    EXPECT_EQ(mesh.bones[0].name, "root");
    std::set<std::string> names;
    for (size_t i = 0; i < mesh.bones.size(); ++i) {
        SCOPED_TRACE(mesh.bones[i].name);
        names.insert(mesh.bones[i].name);
        const meshgen::RigBone &bone = rig.Bones()[i];
        EXPECT_EQ(mesh.bones[i].referenceIndex, bone.parent);
        EXPECT_LE(bone.parent, static_cast<int32_t>(i)) << "parents come first";
        const meshgen::RigBone &parent = rig.Bones()[static_cast<size_t>(bone.parent)];
        const Vector3D step(bone.joint.x - parent.joint.x, bone.joint.y - parent.joint.y,
                            bone.joint.z - parent.joint.z);
        EXPECT_TRUE(testing_support::Near(mesh.relativeBindPoses[i], Matrix4x4::Translation(step), 1e-3f));
    }
    for (const char *chain : {"upper_arm_R", "forearm_R", "hand_R", "upper_arm_L", "forearm_L", "hand_L"}) {
        EXPECT_TRUE(names.contains(chain)) << chain;
    }
    EXPECT_EQ(names.size(), 12u) << "every name once";
    ASSERT_EQ(mesh.animationFrames.size(), made.frames.size());
    for (const meshgen::FigureClip &clip : meshgen::FigureClips()) {
        SCOPED_TRACE(clip.name);
        EXPECT_LT(clip.firstFrame, clip.lastFrame);
        EXPECT_LT(static_cast<size_t>(clip.lastFrame), mesh.animationFrames.size()) << "inside the frame table";
    }

    const int32_t hand = rig.Find("hand_R");
    const meshgen::Vec3 &joint = rig.Bones()[static_cast<size_t>(hand)].joint;
    Vector3D sum(0.0f, 0.0f, 0.0f);
    int green = 0;
    for (const Vertex &v : mesh.vertices) {
        const bool isHand = std::fabs(v.colour[0] - meshgen::kFigureHandColour.x) < 1e-4f &&
                            std::fabs(v.colour[1] - meshgen::kFigureHandColour.y) < 1e-4f &&
                            std::fabs(v.colour[2] - meshgen::kFigureHandColour.z) < 1e-4f;
        // Whatever is not the hand box is not green, so the hand's pixels can be told apart.
        if (!isHand) {
            EXPECT_FALSE(v.colour[1] > v.colour[0] + 0.15f && v.colour[1] > v.colour[2] + 0.15f);
            continue;
        }
        ++green;
        sum = sum + Vector3D(v.position[0], v.position[1], v.position[2]);
        EXPECT_EQ(v.boneIds[0], static_cast<float>(hand));
        EXPECT_EQ(v.boneWeights[0], 1.0f);
    }
    ASSERT_EQ(green, 24) << "one box";
    EXPECT_TRUE(testing_support::Near(sum * (1.0f / 24.0f), Vector3D(joint.x, joint.y, joint.z), 1e-3f));
}

// The arm mask selects the right arm chain; every other bone follows its parent in the rig.
TEST(TestFigure, TheArmMaskSelectsTheRightArmChain) {
    const meshgen::FigureMask mask = meshgen::FigureArmMask();
    const meshgen::Rig rig = meshgen::FigureRig();
    ASSERT_EQ(mask.values.size(), rig.Bones().size());
    ASSERT_EQ(mask.parents.size(), rig.Bones().size());
    for (size_t i = 0; i < rig.Bones().size(); ++i) {
        const std::string &name = rig.Bones()[i].name;
        SCOPED_TRACE(name);
        EXPECT_EQ(mask.values[i] != 0, name == "upper_arm_R" || name == "forearm_R" || name == "hand_R");
        EXPECT_EQ(mask.parents[i], rig.Bones()[i].parent);
    }
    EXPECT_EQ(meshgen::DemoMeshes()[meshgen::kTestFigureSlot].file, "TestFigure.boi");
}

class TestFigurePlayed : public testing_support::ObjectWorld {
protected:
    void SetUp() override {
        ObjectWorld::SetUp();
        std::istringstream in(meshgen::Encode(meshgen::TestFigure()));
        testing_support::CaptureOutput();
        MeshSlots[kSlot].ReadLines(in, "TestFigure.boi");
        testing_support::TakeCapturedOutput();
        MeshSlots[kSlot].ComputeInverseBindPoses();
        for (const meshgen::FigureClip &made : meshgen::FigureClips()) {
            Animation *clip = MemoryPool::New<Animation>();
            clip->name_ = made.name;
            clip->playMode = made.playMode;
            clip->meshID = kSlot;
            clip->startingKeyFrame = made.firstFrame;
            clip->endingKeyFrame = made.lastFrame;
            clip->duration = made.duration;
            AssetManager::AnimationMap[clip->uid_] = clip;
            clips_.push_back(clip);
        }
        object_ = Make("Figure");
        MeshSlots[kSlot].CreateBoneObjects(&object_->transform_);
        Transform *root = object_->transform_.FindChild("root", false);
        ASSERT_NE(root, nullptr);
        for (Transform *bone : root->children_) {
            bone->GetGameObject()->GetComponent<BoneAttachment>()->OnInit();
        }
        animator_ = object_->AddComponent<Animator>();
        for (const Animation *clip : clips_) {
            animator_->animatorClips.push_back(AnimatorClip{clip->name_});
        }
        animator_->OnInit();
    }
    void TearDown() override {
        GameObject::Destroy(object_);
        for (Animation *clip : clips_) {
            AssetManager::AnimationMap.erase(clip->uid_);
            MemoryPool::Delete(clip);
        }
        MeshSlots[kSlot] = VulkanMesh();
        ObjectWorld::TearDown();
    }

    // Where the skinned hand box's centre is in the pose: the pose times the bind matrix, on the box's centre.
    Vector3D SkinnedHandCentre(const std::vector<Matrix4x4> &pose) const {
        const VulkanMesh &mesh = MeshSlots[kSlot];
        const size_t hand = static_cast<size_t>(meshgen::FigureRig().Find("hand_R"));
        const meshgen::Vec3 joint = meshgen::FigureRig().Bones()[hand].joint;
        return (pose[hand] * mesh.bindMatrices[hand]).TransformPoint(Vector3D(joint.x, joint.y, joint.z)) * 0.01f;
    }

    static constexpr uint32_t kSlot = 40;
    GameObject *object_ = nullptr;
    Animator *animator_ = nullptr;
    std::vector<Animation *> clips_;
};

// Played through the animator, every clip's pose puts the hand's bone object on the skinned hand box, to well
// under a hundredth of a unit (the bone object's own rest place, a hundredth of it, is the only difference).
TEST_F(TestFigurePlayed, TheHandsBoneObjectFollowsTheSkinnedHandBox) {
    Transform *hand = object_->transform_.FindChild("root", false)->FindChild("hand_R", false);
    ASSERT_NE(hand, nullptr);
    ASSERT_EQ(animator_->boneAttachments_.size(), 11u);
    for (const meshgen::FigureClip &clip : meshgen::FigureClips()) {
        SCOPED_TRACE(clip.name);
        animator_->Restart(clip.name, Animator::kBaseLayer);
        for (float time : {0.0f, 0.4f * clip.duration, 0.4f * clip.duration}) {
            DeltaTime = time;
            animator_->OnUpdate();
            const std::vector<Matrix4x4> &pose = animator_->ComputePose();
            ASSERT_EQ(pose.size(), 12u);
            EXPECT_TRUE(testing_support::Near(hand->GetPosition(), SkinnedHandCentre(pose), 0.01f))
                << "at frame " << animator_->layers_.at(Animator::kBaseLayer).currentFrame;
        }
    }
    DeltaTime = 0.01f;
    // The raised arm holds the hand above the head, out to the right.
    animator_->Restart("Figure_RaiseArm", Animator::kBaseLayer);
    DeltaTime = 1.0f;
    animator_->OnUpdate();
    DeltaTime = 0.01f;
    animator_->ComputePose();
    EXPECT_GT(hand->GetPosition().y, 2.0f);
    EXPECT_GT(hand->GetPosition().x, 0.6f);
}

} // namespace
