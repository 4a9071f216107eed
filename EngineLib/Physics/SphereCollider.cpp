/*
 * Derives a sphere's world centre and radius from its object's transform, then hands the box
 * around them to the sweep, so a change of shape has to go through both steps.
 */
#include "EngineLib/Physics/SphereCollider.h"

#include "EngineLib/Core/DebugDraw.h"
#include "EngineLib/Objects/ComponentType.h"
#include "EngineLib/Objects/Transform.h"
#include "EngineLib/Physics/CollisionManager.h"

#include <algorithm>

// clang-format off
PROPERTY_TABLE(SphereCollider,
    PROPERTY_BASE(Collider),
    PROPERTY(localCenter).Text("Center"),
    PROPERTY(localRadius).Text("Radius"));
// clang-format on

COMPONENT_REGISTRY_ENTRY(SphereCollider)

SphereCollider::~SphereCollider() {
    CollisionManager::UnregisterCollider(this);
}

void SphereCollider::UpdateWorldShape() {
    Transform *transform = GetTransform();
    if (transform == nullptr) {
        return;
    }
    RefreshWorldMatrix(*transform);
    worldCenter = transform->GetWorldMatrix().TransformPoint(localCenter);
    const Vector3D scale = transform->GetScale();
    // A scale of (1, 3, 2) and a local radius of 1 give 3 * 1 * 0.5 = 1.5.
    worldRadius = std::max(std::max(scale.x, scale.y), scale.z) * localRadius * 0.5f;
    UpdateSweptBounds();
}

void SphereCollider::UpdateSweptBounds() {
    const Vector3D reach(worldRadius, worldRadius, worldRadius);
    SweepWorldBox(worldCenter - reach, worldCenter + reach);
}

// Updates the shape first so that the drawing follows the transform, and passes the diameter.
void SphereCollider::DrawWireShape() {
    UpdateWorldShape();
    DebugDraw::DrawSphere(worldCenter, 2.0f * worldRadius, Color(1.0f, 1.0f, 0.0f, 1.0f));
}
