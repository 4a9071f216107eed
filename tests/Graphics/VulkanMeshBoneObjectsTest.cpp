// The bone objects of a skinned mesh: one per bone under the given parent, each with its BoneAttachment.
#include "EngineLib/Graphics/BoneAttachment.h"
#include "EngineLib/Graphics/Gizmo.h"
#include "EngineLib/Graphics/VulkanMesh.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/Transform.h"
#include "tests/support/MathNear.h"
#include "tests/support/ObjectWorld.h"

#include <gtest/gtest.h>

using testing_support::operator<<;

namespace {

using testing_support::Near;

class BoneObjects : public testing_support::ObjectWorld {
protected:
    // Three bones; the third refers to the second, which the flat set of bone objects does not follow.
    static VulkanMesh Skeleton() {
        VulkanMesh mesh;
        mesh.bones = {{"root", 0, Vector3D(0, 0, 0)}, {"spine", 0, Vector3D(0, 100, 0)}, {"head", 1, {0, 200, 50}}};
        return mesh;
    }
    static GameObject *OwnerOf(Transform *transform) { return transform->GetGameObject(); }
};

TEST_F(BoneObjects, TheFirstBoneHangsUnderTheParentAndEveryOtherUnderTheFirst) {
    GameObject *renderer = Make("Puppet", Vector3D(5, 0, 0));
    VulkanMesh mesh = Skeleton();
    mesh.CreateBoneObjects(&renderer->transform_);

    ASSERT_EQ(renderer->transform_.GetChildCount(), 1u);
    Transform *root = renderer->transform_.GetChild(0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(OwnerOf(root)->name_, "root");
    ASSERT_EQ(root->GetChildCount(), 2u) << "every other bone directly under the first";
    EXPECT_EQ(OwnerOf(root->GetChild(0))->name_, "spine");
    EXPECT_EQ(OwnerOf(root->GetChild(1))->name_, "head");

    // The first bone object sits on the parent; the others at their offsets in world units from it.
    EXPECT_TRUE(Near(root->localPosition_, Vector3D(0, 0, 0)));
    EXPECT_TRUE(Near(root->GetPosition(), Vector3D(5, 0, 0)));
    EXPECT_TRUE(Near(root->GetChild(0)->GetPosition(), Vector3D(5, 1, 0)));
    EXPECT_TRUE(Near(root->GetChild(1)->GetPosition(), Vector3D(5, 2, 0.5f)));

    const Transform *bones[3] = {root, root->GetChild(0), root->GetChild(1)};
    for (unsigned int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        BoneAttachment *attachment = bones[i]->GetGameObject()->GetComponent<BoneAttachment>();
        ASSERT_NE(attachment, nullptr);
        EXPECT_EQ(attachment->index, i);
        EXPECT_EQ(bones[i]->GetGameObject()->components_.size(), 1u);
    }
    GameObject::Destroy(renderer);
}

// Without bones there is nothing to make; without a parent the objects would belong to no tree, so none are made.
TEST_F(BoneObjects, AMeshWithoutBonesOrACallWithoutAParentMakesNoObject) {
    GameObject *renderer = Make("Crate");
    const size_t objectsBefore = ObjectRegistry::UidsOf(ObjectRegistry::Map::Scene).size();
    VulkanMesh plain;
    plain.CreateBoneObjects(&renderer->transform_);
    EXPECT_EQ(renderer->transform_.GetChildCount(), 0u);
    VulkanMesh skinned = Skeleton();
    skinned.CreateBoneObjects(nullptr);
    EXPECT_EQ(ObjectRegistry::UidsOf(ObjectRegistry::Map::Scene).size(), objectsBefore);
    GameObject::Destroy(renderer);
}

// The attachment keeps its index through a copy and draws a small green sphere at its object.
TEST_F(BoneObjects, TheAttachmentCopiesItsIndexAndDrawsAGreenMarker) {
    GameObject *bone = Make("tip", Vector3D(1, 2, 3));
    BoneAttachment *attachment = bone->AddComponent<BoneAttachment>(4);
    EXPECT_EQ(bone->AddComponent<BoneAttachment>(7), attachment) << "one attachment per object";
    EXPECT_EQ(attachment->index, 4u);
    bone->transform_.SetLocalPosition(Vector3D(1, 2, 3));
    attachment->OnInit();
    EXPECT_EQ(attachment->offset_, Vector3D(1, 2, 3));
    Component *copy = attachment->Clone();
    EXPECT_EQ(static_cast<BoneAttachment *>(copy)->index, 4u);
    EXPECT_EQ(static_cast<BoneAttachment *>(copy)->offset_, Vector3D(0, 0, 0));
    MemoryPool::Delete(copy);

    Gizmo::VertexCount = 0;
    attachment->DrawGizmo();
    ASSERT_EQ(Gizmo::VertexCount, 72);
    const Vertex &top = Gizmo::Vertices[0];
    EXPECT_NEAR(top.position[1], 2.15f, 1e-5f) << "a sphere of size 0.3";
    EXPECT_EQ(top.colour[1], 1.0f);
    EXPECT_EQ(top.colour[0], 0.0f);
    Gizmo::VertexCount = 0;
    GameObject::Destroy(bone);
}

} // namespace
