#pragma once
#include "EngineLib/Core/Vector3D.h"
#include "EngineLib/Physics/Collider.h"

// A flat disc through the world centre, perpendicular to the world normal, which follows the object's local Y
// direction (carried by the inverse transpose of the world matrix, so that it stays perpendicular under any scale).
class DiscCollider : public Collider {
    PROPERTY_CLASS(DiscCollider);
    COMPONENT_TYPE(DiscCollider);

public:
    Vector3D worldCenter{0.0f, 0.0f, 0.0f};
    Vector3D localCenter{0.0f, 0.0f, 0.0f};
    float worldRadius = 1.0f;
    float localRadius = 1.0f;
    Vector3D worldNormal{0.0f, 1.0f, 0.0f};
    Vector3D localNormal{0.0f, 1.0f, 0.0f}; // fixed; not a property

    DiscCollider() = default;
    DiscCollider(const DiscCollider &source) = default;
    ~DiscCollider() override;

    void UpdateWorldShape() override;
    void UpdateSweptBounds() override;
    void DrawWireShape() override;
};
