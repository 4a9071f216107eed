#pragma once
#include "EngineLib/Core/Matrix4x4.h"
#include "EngineLib/Core/Vector3D.h"
#include "EngineLib/Physics/BoxFace.h"
#include "EngineLib/Physics/Collider.h"

// A box that turns with its object: the authored local box carried into world space as eight corners and six face
// records, with the world-axis box around the corners for the broad phase.
class OBBCollider3D : public Collider {
    PROPERTY_CLASS(OBBCollider3D);
    COMPONENT_TYPE(OBBCollider3D);

public:
    Vector3D centerPoint{0.0f, 0.0f, 0.0f};
    Vector3D negOffsets{-0.5f, -0.5f, -0.5f};
    Vector3D posOffsets{0.5f, 0.5f, 0.5f};
    Vector3D worldCorners[8];
    BoxFace faces[6];
    Vector3D worldMin{0.0f, 0.0f, 0.0f};
    Vector3D worldMax{0.0f, 0.0f, 0.0f};
    Vector3D worldCenter{0.0f, 0.0f, 0.0f};

    OBBCollider3D() = default;
    OBBCollider3D(const OBBCollider3D &source) = default;
    ~OBBCollider3D() override;

    // As for the axis-aligned box: Collider::OnInit, then the offsets clamped.
    void OnInit() override;
    void OnEditorUpdate() override;

    void UpdateWorldShape() override;
    void UpdateSweptBounds() override;
    void DrawWireShape() override;

    void ClampOffsets();

private:
    // The world matrix and local box the world shape was last built from: the same ones give the same corners and
    // face records again, so they are kept and only the faces' edge slots cleared.
    Matrix4x4 shapeMatrix_;
    Vector3D shapeBox_[3];
    Vector3D builtCorners_[8]; // the corners it gave (corners written since are built anew)
    bool shapeBuilt_ = false;
};
