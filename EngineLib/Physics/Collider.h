#pragma once
#include "EngineLib/Core/Vector3D.h"
#include "EngineLib/Objects/Component.h"
#include "EngineLib/Objects/ObjectRef.h"
#include "EngineLib/Physics/Moveable.h"

#include <cstdint>

class CollisionInfo;
class Transform;

// The base of the five collider shapes: the trigger switch, the object's Moveable whose step velocity sweeps the
// shape through the step, the swept broad-phase box, and the registration with the collision manager under the
// object's tag. It delivers contacts to the components of both objects and their ancestors.
class Collider : public Component {
    PROPERTY_CLASS(Collider);

public:
    Vector3D sweptMin;
    Vector3D sweptMax;
    ObjectRef<Moveable> movableAsset; // the object's Moveable, bound by OnInit
    float motionTime = 0.2f;          // seconds of velocity the swept box covers; fixed by OnInit
    Moveable *moveable = nullptr;
    bool isTrigger = false;

    // The collision manager's marks for the frame it is running: where the collider stands in the frame's set
    // (valid while frameStamp is that frame's number), the pass whose recheck set holds it (under the layer of
    // queuedLayer), its type index and its kept pair tests. They belong to this collider: a copy starts without marks
    // and assigning keeps its own.
    struct PassMarks {
        std::uint64_t frameStamp = 0;
        std::int32_t frameLayer = -1;
        std::int32_t frameEntry = -1;
        std::uint64_t queuedStamp = 0;
        std::uint64_t queuedLayer = 0;
        // The collider's type index once it was found (a collider's class never changes), -1 before.
        mutable std::int32_t typeIndex = -1;
        // The first of the pair tests kept for the collider as the first side in the frame of memoFrame.
        std::uint64_t memoFrame = 0;
        std::int32_t memoHead = -1;

        PassMarks() = default;
        PassMarks(const PassMarks &) {}
        PassMarks &operator=(const PassMarks &) { return *this; }
    };
    PassMarks passMarks;

    Collider() = default;
    // Everything copied; the reference keeps its uid, owner and name and looks its target up again.
    Collider(const Collider &source);
    ~Collider() override;

    // Binds the object's first Moveable, registers with the collision manager and fixes the motion time.
    void OnInit() override;
    // Draws the wire shape while both the debug drawing and the collider drawing are on.
    void OnLateUpdate() override;
    void OnEditorUpdate() override;
    void DrawGizmo() override;

    // Takes the collider out of the collision manager's table.
    virtual void Unregister();
    // World shape from the transform, then the swept box.
    virtual void UpdateWorldShape() = 0;
    virtual void UpdateSweptBounds() = 0;
    virtual void DrawWireShape() = 0;

    // OnCollision (or OnTrigger) of every enabled component of collider A's object and of each of its ancestors,
    // then the record flipped and the same for collider B's side. The record stays flipped.
    void SendCollision(CollisionInfo &info);
    void SendTrigger(CollisionInfo &info);
    // The swept boxes overlap on every axis, touching included.
    bool SweptBoundsOverlap(const Collider &other) const;

protected:
    // Brings the transform's world matrix up to date: rebuilt when something moved the transform or its parents
    // since it was last built, left as it is otherwise (a rebuild would give it bit for bit).
    static void RefreshWorldMatrix(Transform &transform);
    // The swept box of a world box: stretched on each axis by the bound, enabled Moveable's step velocity over the
    // motion time, on the side it points to; the world box itself without one.
    void SweepWorldBox(const Vector3D &worldMin, const Vector3D &worldMax);
    // Both debug flags of the collider drawing are on.
    static bool DrawingColliders();
};
