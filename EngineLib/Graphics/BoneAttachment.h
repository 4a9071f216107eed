#pragma once
#include "EngineLib/Core/Vector3D.h"
#include "EngineLib/Objects/Component.h"

#include <cstdint>

// Marks its object as standing for one bone of an animated mesh: the mesh's animator moves the object with that
// bone. Bone objects are made for a skinned mesh by VulkanMesh::CreateBoneObjects.
class BoneAttachment : public Component {
    PROPERTY_CLASS(BoneAttachment);
    COMPONENT_TYPE(BoneAttachment);

public:
    // The bone matrix the animator moves the object with.
    unsigned int index = 0;
    // The object's local position when it initialised.
    Vector3D offset_;

    explicit BoneAttachment(int32_t boneIndex = 0);
    // The same index; the offset starts at zero.
    BoneAttachment(const BoneAttachment &source);

    // The object's world scale back to one.
    void OnLoad() override;
    void OnInit() override;
    // A small green sphere at the object.
    void DrawGizmo() override;
};
