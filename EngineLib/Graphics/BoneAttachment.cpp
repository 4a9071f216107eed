/*
 * Ties an object to a bone index, resets its scale on load and records its local position at
 * initialisation, doing nothing where the object has no transform.
 */
#include "EngineLib/Graphics/BoneAttachment.h"

#include "EngineLib/Graphics/Gizmo.h"
#include "EngineLib/Objects/ComponentType.h"
#include "EngineLib/Objects/Transform.h"

// clang-format off
PROPERTY_TABLE(BoneAttachment,
    PROPERTY_BASE(Component),
    PROPERTY(index).Text("Used to identify which matrix to use to update the bones' position during an animation"));
// clang-format on

COMPONENT_REGISTRY_ENTRY(BoneAttachment)

BoneAttachment::BoneAttachment(int32_t boneIndex) : index(static_cast<unsigned int>(boneIndex)) {}

// The offset is not copied; the copy gets its own when its OnInit runs.
BoneAttachment::BoneAttachment(const BoneAttachment &source) : Component(source), index(source.index) {}

void BoneAttachment::OnLoad() {
    if (Transform *transform = GetTransform()) {
        transform->SetScale(Vector3D(1.0f, 1.0f, 1.0f));
    }
}

void BoneAttachment::OnInit() {
    if (Transform *transform = GetTransform()) {
        // Read once here, so later moves of the object leave the offset unchanged.
        offset_ = transform->localPosition_;
    }
}

void BoneAttachment::DrawGizmo() {
    if (Transform *transform = GetTransform()) {
        Gizmo::DrawSphere(transform->GetPosition(), 0.3f, Color(0.0f, 1.0f, 0.0f, 1.0f));
    }
}
