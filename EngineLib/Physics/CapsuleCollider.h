#pragma once
#include "EngineLib/Core/Vector3D.h"
#include "EngineLib/Physics/Collider.h"

// An upright capsule whatever its object's rotation: the points within the world radius of the vertical segment of
// the world height through the world centre.
class CapsuleCollider : public Collider {
    PROPERTY_CLASS(CapsuleCollider);
    COMPONENT_TYPE(CapsuleCollider);

public:
    Vector3D worldCenter{0.0f, 0.0f, 0.0f};
    Vector3D localCenter{0.0f, 0.0f, 0.0f};
    float worldRadius = 1.0f;
    float localRadius = 1.0f;
    float worldHeight = 1.0f; // between the centres of the two end hemispheres
    float localHeight = 1.0f;

    CapsuleCollider() = default;
    CapsuleCollider(const CapsuleCollider &source) = default;
    ~CapsuleCollider() override;

    void UpdateWorldShape() override;
    void UpdateSweptBounds() override;
    void DrawWireShape() override;
};

template <> struct ObjectRefLookup<CapsuleCollider> : ComponentRefLookup<CapsuleCollider> {};
