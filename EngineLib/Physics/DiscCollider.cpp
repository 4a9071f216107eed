/*
 * Carries an authored local disc into world space and passes its world-axis bounds to
 * SweepWorldBox. UpdateWorldShape derives centre, radius and normal from the transform and
 * finishes through UpdateSweptBounds, which refreshes the matrix itself and so can also run alone.
 * Without a transform both leave the earlier world values as they were.
 */
#include "EngineLib/Physics/DiscCollider.h"

#include "EngineLib/Core/DebugDraw.h"
#include "EngineLib/Objects/ComponentType.h"
#include "EngineLib/Objects/Transform.h"
#include "EngineLib/Physics/BoxFace.h"
#include "EngineLib/Physics/CollisionManager.h"

#include <algorithm>

// clang-format off
PROPERTY_TABLE(DiscCollider,
    PROPERTY_BASE(Collider),
    PROPERTY(localCenter).Text("Center"),
    PROPERTY(localRadius).Text("Radius"));
// clang-format on

COMPONENT_REGISTRY_ENTRY(DiscCollider)

DiscCollider::~DiscCollider() {
    CollisionManager::UnregisterCollider(this);
}

void DiscCollider::UpdateWorldShape() {
    Transform *transform = GetTransform();
    if (transform == nullptr) {
        return;
    }
    RefreshWorldMatrix(*transform);
    const Matrix4x4 m = transform->GetWorldMatrix();
    worldCenter = m.TransformPoint(localCenter);
    const Vector3D scale = transform->GetScale();
    // The largest axis scale sets the size of the whole disc, so it stays round: scale (1, 3, 2)
    // with localRadius 2 gives 3 * 2 * 0.5 = 3.
    worldRadius = std::max(std::max(scale.x, scale.y), scale.z) * localRadius * 0.5f;
    worldNormal = m.Inverse().Transposed().TransformDirection(localNormal);
    // The inverse transpose divides by the scale along the normal, so a Y scale of 4 would leave a
    // length of 0.25 without this.
    worldNormal.Normalize();
    UpdateSweptBounds();
}

void DiscCollider::UpdateSweptBounds() {
    // The broad-phase box spans the authored radius itself (twice the disc at unit scale) and a sliver of height.
    Vector3D lowest;
    Vector3D highest;
    Transform *transform = GetTransform();
    if (transform == nullptr) {
        return;
    }
    RefreshWorldMatrix(*transform);
    const Matrix4x4 m = transform->GetWorldMatrix();
    const Vector3D reach(localRadius, 1e-6f, localRadius);
    const Vector3D low = localCenter - reach;
    const Vector3D high = localCenter + reach;
    for (int k = 0; k < 8; ++k) {
        // Corner 0 seeds both bounds; starting from the zero vectors would stretch the box to the
        // world origin.
        const Vector3D corner = m.TransformPoint(BoxFace::Corner(low, high, k));
        lowest =
            k == 0 ? corner
                   : Vector3D(std::min(lowest.x, corner.x), std::min(lowest.y, corner.y), std::min(lowest.z, corner.z));
        highest = k == 0 ? corner
                         : Vector3D(std::max(highest.x, corner.x), std::max(highest.y, corner.y),
                                    std::max(highest.z, corner.z));
    }
    SweepWorldBox(lowest, highest);
}

void DiscCollider::DrawWireShape() {
    UpdateWorldShape();
    DebugDraw::DrawCircle(worldCenter, 2.0f * worldRadius, worldNormal, Color(1.0f, 1.0f, 0.0f, 1.0f));
}
