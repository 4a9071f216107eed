#pragma once
#include "EngineLib/Core/Matrix4x4.h"
#include "EngineLib/Core/Vector3D.h"
#include "EngineLib/Physics/BoxFace.h"
#include "EngineLib/Physics/Collider.h"

#include <cstdint>

// A box that stays aligned with the world axes whatever its object's rotation: the authored local box (a centre
// and two corner offsets) carried into world space, bounded by the world axes.
class AABBCollider3D : public Collider {
    PROPERTY_CLASS(AABBCollider3D);
    COMPONENT_TYPE(AABBCollider3D);

public:
    Vector3D centerPoint{0.0f, 0.0f, 0.0f};
    Vector3D negOffsets{-0.5f, -0.5f, -0.5f}; // centre to the local minimum corner, every component negative
    Vector3D posOffsets{0.5f, 0.5f, 0.5f};    // centre to the local maximum corner, every component positive
    Vector3D worldMin{-0.5f, -0.5f, -0.5f};
    Vector3D worldMax{0.5f, 0.5f, 0.5f};
    Vector3D worldCenter{0.0f, 0.0f, 0.0f};
    BoxFace faces[6];
    bool ignoreRotation = false; // build the box from the object's own translation and scale only

    AABBCollider3D() = default;
    AABBCollider3D(const AABBCollider3D &source) = default;
    ~AABBCollider3D() override;

    // Collider::OnInit, then the offsets clamped.
    void OnInit() override;
    // The offsets clamped, then the update, then the wire shape while collider drawing is on.
    void OnEditorUpdate() override;

    void UpdateWorldShape() override;
    void UpdateSweptBounds() override;
    void DrawWireShape() override;

    // A positive offset component that is not above 0 becomes 0.001, a negative one not below 0 becomes -0.001.
    void ClampOffsets();
    // The six face records of the world box, rebuilt now.
    BoxFace *GetFaces();

    // The clamp rule for any box's offsets.
    static void ClampOffsets(Vector3D &positive, Vector3D &negative);

private:
    // What the world box was last built from (compared bit for bit; the flag is held in a full word so that the
    // record has no padding).
    struct ShapeKey {
        Matrix4x4 matrix;
        Vector3D rotation;
        Vector3D centre;
        Vector3D negative;
        Vector3D positive;
        std::uint32_t ignoreRotation = 0;
    };
    ShapeKey shapeKey_;
    Vector3D builtBox_[3]; // the world minimum, maximum and centre it gave
    bool shapeBuilt_ = false;
    // The world box the face records were last built from: the same box gives the same records again, so they are
    // kept and only their edge slots cleared.
    Vector3D facesMin_;
    Vector3D facesMax_;
    bool facesBuilt_ = false;
};
