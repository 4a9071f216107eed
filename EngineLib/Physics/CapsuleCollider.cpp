/*
 * Derives an upright world capsule from the object's transform, then passes its enclosing box to
 * the base class to be swept by the Moveable's velocity.
 */
#include "EngineLib/Physics/CapsuleCollider.h"

#include "EngineLib/Core/DebugDraw.h"
#include "EngineLib/Objects/ComponentType.h"
#include "EngineLib/Objects/Transform.h"
#include "EngineLib/Physics/CollisionManager.h"

#include <algorithm>

// clang-format off
PROPERTY_TABLE(CapsuleCollider,
    PROPERTY_BASE(Collider),
    PROPERTY(localCenter).Text("Center"),
    PROPERTY(localRadius).Text("Radius"),
    PROPERTY(localHeight).Text("Height"));
// clang-format on

COMPONENT_REGISTRY_ENTRY(CapsuleCollider)

CapsuleCollider::~CapsuleCollider() {
    CollisionManager::UnregisterCollider(this);
}

void CapsuleCollider::UpdateWorldShape() {
    Transform *transform = GetTransform();
    if (transform == nullptr) {
        // Without a transform the last world values and swept box stay.
        return;
    }
    RefreshWorldMatrix(*transform);
    worldCenter = transform->GetWorldMatrix().TransformPoint(localCenter);
    const Vector3D scale = transform->GetScale();
    // The largest scale component counts, halved: scale (1, 2, 3) and local radius 1 give 1.5.
    worldRadius = std::max(std::max(scale.x, scale.y), scale.z) * localRadius * 0.5f;
    worldHeight = scale.y * localHeight;
    UpdateSweptBounds();
}

void CapsuleCollider::UpdateSweptBounds() {
    // The hemispheres add to the height: radius 0.5 and height 2 reach 1.5 up and down.
    const Vector3D reach(worldRadius, worldHeight * 0.5f + worldRadius, worldRadius);
    SweepWorldBox(worldCenter - reach, worldCenter + reach);
}

void CapsuleCollider::DrawWireShape() {
    UpdateWorldShape();
    DebugDraw::DrawCapsule(worldCenter, 2.0f * worldRadius, worldHeight);
}
