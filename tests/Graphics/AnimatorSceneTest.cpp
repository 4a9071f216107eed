// An animated object with its clip and mask lists and its bone objects goes through the scene writer and reader
// unchanged.
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Graphics/Animator.h"
#include "EngineLib/Graphics/BoneAttachment.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/Transform.h"
#include "tests/support/RenderSceneRoundTrip.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Builds a small animated hierarchy in memory, writes it to text, reads that text back and writes
// it again. The base fixture supplies the scene pointer and the Write and ReadBack steps, and the
// test compares both the two texts and the objects that were read.
class AnimatorSceneTest : public testing_support::RenderSceneRoundTrip {
protected:
    AnimatorSceneTest() : RenderSceneRoundTrip("Animated.scn.temp.1") {}

    // The parent is named by uid, not by pointer; 0 is passed for an object that belongs directly
    // under the scene's root.
    static GameObject *Object(const std::string &name, std::uint64_t uid, std::uint64_t parent) {
        return MemoryPool::New<GameObject>(name, Vector3D(0.0f, 1.0f, 0.0f), Vector3D(0.0f, 0.0f, 0.0f),
                                           Vector3D(1.0f, 1.0f, 1.0f), GameObject::DefaultTagName(), uid, true, true,
                                           parent, false);
    }
};

TEST_F(AnimatorSceneTest, AnAnimatedObjectAndItsBoneObjectsRoundTripByteForByte) {
    scene_ = MemoryPool::New<Scene>("Animated");
    GameObject *puppet = Object("Puppet", 3101, 0);
    Animator *animator = puppet->AddComponent<Animator>();
    animator->animatorClips = {AnimatorClip{"Puppet_Idle"}, AnimatorClip{"Puppet_LightAttack1"}};
    // Both ids lie just above 2^62, where doubles are 1024 apart, so a trip through floating point
    // would merge them into one value.
    animator->animationMasks = {AvatarMaskData{4611686018427388001ull}, AvatarMaskData{4611686018427388002ull}};
    animator->multiplier = 1.25f;
    animator->RebuildPropertyRecords();
    const std::vector<std::pair<const char *, unsigned int>> bones = {{"root", 0}, {"spine_4_bone", 4}, {"hand", 7}};
    std::uint64_t uid = 3102;
    // Index 0 doubles as the mark of the first bone: root gets uid 3102 under 3101, then 3103 and
    // 3104 both go under 3102.
    for (const auto &[name, index] : bones) {
        // The first bone object under the animated object, every other under the first.
        GameObject *bone = Object(name, uid, index == 0 ? 3101 : 3102);
        bone->AddComponent<BoneAttachment>(static_cast<std::int32_t>(index))->RebuildPropertyRecords();
        ++uid;
    }

    // Copies, because the animator no longer exists once ReadBack has run.
    const std::vector<AnimatorClip> clips = animator->animatorClips;
    const std::vector<AvatarMaskData> masks = animator->animationMasks;
    const std::string text = Write();
    // Equal texts alone would not show a component or list missing from both, so the first text is
    // searched for them.
    for (const char *needle : {"class Animator", "multiplier", "animatorClips", "Puppet_LightAttack1", "animationMasks",
                               "4611686018427388002", "class BoneAttachment"}) {
        EXPECT_NE(text.find(needle), std::string::npos) << needle;
    }
    ReadBack(text); // frees the scene written
    EXPECT_EQ(Write(), text);

    // A bone object that lost its parent link and landed at the top would raise this count above
    // one.
    ASSERT_EQ(scene_->rootTransform_->children_.size(), 1u);
    GameObject *read = scene_->rootTransform_->children_[0]->GetGameObject();
    EXPECT_EQ(read->GetName(), "Puppet");
    Animator *readAnimator = read->GetComponent<Animator>();
    ASSERT_NE(readAnimator, nullptr);
    EXPECT_EQ(readAnimator->animatorClips, clips);
    EXPECT_EQ(readAnimator->animationMasks, masks);
    // 1.25 is exact in binary, so plain equality is enough.
    EXPECT_EQ(readAnimator->multiplier, 1.25f);
    EXPECT_FALSE(readAnimator->initialised_) << "reading sets nothing up";
    ASSERT_EQ(read->transform_.GetChildCount(), 1u);
    Transform *root = read->transform_.GetChild(0);
    EXPECT_EQ(root->GetGameObject()->GetName(), "root");
    ASSERT_EQ(root->GetChildCount(), 2u);
    // The children are expected in creation order, index 4 before index 7.
    EXPECT_EQ(root->GetChild(0)->GetGameObject()->GetComponent<BoneAttachment>()->index, 4u);
    EXPECT_EQ(root->GetChild(1)->GetGameObject()->GetComponent<BoneAttachment>()->index, 7u);
}

} // namespace
