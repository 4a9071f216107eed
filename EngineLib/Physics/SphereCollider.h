#pragma once
#include "EngineLib/Core/Vector3D.h"
#include "EngineLib/Physics/Collider.h"

// A sphere: the local centre carried into world space, with the authored radius halved and scaled by the largest
// component of the world scale.
class SphereCollider : public Collider {
    PROPERTY_CLASS(SphereCollider);
    COMPONENT_TYPE(SphereCollider);

public:
    Vector3D worldCenter{0.0f, 0.0f, 0.0f};
    Vector3D localCenter{0.0f, 0.0f, 0.0f};
    float worldRadius = 1.0f;
    float localRadius = 1.0f;

    SphereCollider() = default;
    SphereCollider(const SphereCollider &source) = default;
    ~SphereCollider() override;

    void UpdateWorldShape() override;
    void UpdateSweptBounds() override;
    void DrawWireShape() override;
};
