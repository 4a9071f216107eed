#pragma once
#include "EngineLib/Core/Matrix4x4.h"
#include "EngineLib/Core/Prefetch.h"
#include "EngineLib/Core/Vector3D.h"
#include "EngineLib/Objects/Asset.h"
#include "EngineLib/Objects/ObjectRef.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class GameObject;

// An object's place in the world and in the object tree: local position, rotation (Euler degrees) and scale
// relative to the parent, the parent and the ordered children, and caches of the world values, the three directions
// and the matrices. Setters only mark what they invalidate, on this transform and on its whole subtree; getters
// recompute a value only when its dirty bit is set. Local = translation * rotation * scale.
class Transform : public Asset {
public:
    // Dirty bits: a set bit means the cache is stale.
    static constexpr std::uint16_t kPositionDirty = 0x01;
    static constexpr std::uint16_t kRotationDirty = 0x04;
    static constexpr std::uint16_t kScaleDirty = 0x10;
    static constexpr std::uint16_t kWorldMatrixDirty = 0x40;
    static constexpr std::uint16_t kForwardDirty = 0x80;
    static constexpr std::uint16_t kRightDirty = 0x100;
    static constexpr std::uint16_t kUpDirty = 0x200;
    static constexpr std::uint16_t kAllDirty = 0x3D5;

    Vector3D position_{0.0f, 0.0f, 0.0f};
    Vector3D rotation_{0.0f, 0.0f, 0.0f};
    Vector3D scale_{1.0f, 1.0f, 1.0f};
    Vector3D localPosition_{0.0f, 0.0f, 0.0f};
    Vector3D localRotation_{0.0f, 0.0f, 0.0f}; // each angle in [0, 360)
    Vector3D localScale_{1.0f, 1.0f, 1.0f};
    Vector3D forward_{0.0f, 0.0f, 1.0f};
    Vector3D right_{1.0f, 0.0f, 0.0f};
    Vector3D up_{0.0f, 1.0f, 0.0f};
    Matrix4x4 translationMatrix_;
    Matrix4x4 rotationMatrix_;
    Matrix4x4 scaleMatrix_;
    Matrix4x4 localMatrix_;
    Matrix4x4 worldMatrix_;
    ObjectRef<GameObject> owner_;
    // Set when the transform has a parent. Children of a scene root keep the root here with the set bit clear:
    // they are in the root's children list but have no parent for any computation.
    ObjectRef<Transform> parent_;
    std::vector<Transform *> children_; // insertion order; not owning
    std::uint16_t dirty_ = kWorldMatrixDirty;

    // The transform embedded in the object, carrying its uid and name.
    Transform(GameObject *owner, std::uint64_t uid, const std::string &name);
    // The values of the source (its world values freshly computed) for the object being copied; no parent, no
    // children yet. With no parent the copy's local values are the source's world values, so that the copy is
    // where the source is in the world. Children are copied by the owner's copy once it is registered.
    Transform(GameObject *owner, const Transform &source);
    Transform(const Transform &) = delete;
    Transform &operator=(const Transform &) = delete;
    ~Transform() override;

    // The owning object's name.
    std::string GetName() const override;
    GameObject *GetGameObject() const { return object_; }
    // Ask the cache for what a walk over many transforms will read soon: the link to the owner, or the whole record
    // (a move reads and writes the positions, the matrices, the dirty bits and the children).
    void PrefetchOwnerLink() const { __builtin_prefetch(&object_); }
    void PrefetchPositionState() const { prefetch::Object(this); }

    // World values and directions; each recomputed only when stale.
    Vector3D GetPosition();
    Vector3D GetRotation();
    Vector3D GetScale();
    Vector3D GetForward();
    Vector3D GetRight(); // minus the rotated x axis: (-1, 0, 0) unrotated
    Vector3D GetUp();
    Matrix4x4 GetWorldMatrix();

    void SetLocalPosition(const Vector3D &position);
    void SetLocalPosition(float x, float y, float z) { SetLocalPosition(Vector3D(x, y, z)); }
    void SetLocalRotation(const Vector3D &degrees);
    void SetLocalRotation(float x, float y, float z) { SetLocalRotation(Vector3D(x, y, z)); }
    void SetLocalScale(const Vector3D &scale);
    void SetLocalScale(float x, float y, float z) { SetLocalScale(Vector3D(x, y, z)); }
    void SetPosition(const Vector3D &position);
    void SetRotation(float x, float y, float z);
    void SetScale(const Vector3D &scale);

    // The translation, rotation and scale matrices from the local values.
    void RebuildLocalMatrices();
    // The local matrix from the three, then the world matrix recomputed at once.
    void UpdateMatrix();
    // Brings the caches of this transform and its ancestors up to date before a world value is set.
    void Refresh();

    // Puts the child under this transform, taking it out of its previous parent, and keeps its world position,
    // rotation and scale as last computed. False (nothing changes) for null, this transform or one of its
    // ancestors: a transform cannot become its own descendant.
    bool AddChild(Transform *child);
    bool AddChild(GameObject *child);
    // Puts the child in this scene root's children list without making the root its parent: its world values
    // become its local values.
    bool AddRootChild(Transform *child);
    // Finds the child anywhere in this subtree and takes it out of its parent's list; destroys it when asked.
    // The child keeps its local values, which are now its world values. False when it is not in the subtree.
    bool RemoveChild(Transform *child, bool destroy);
    // Takes the transform out of its parent and puts it under the current scene root, keeping its world values.
    // False when it has no parent.
    bool DetachFromParent();
    // AddChild under the object's transform (nothing for null), then the local matrices rebuilt.
    void SetParent(GameObject *parent);

    // The child at the index; null at or past the child count.
    Transform *GetChild(std::size_t index) const;
    std::size_t GetChildCount() const { return children_.size(); }
    // The first child whose object has the name; with recursive set, the first match in pre-order.
    Transform *FindChild(const std::string &name, bool recursive) const;
    // The first transform in the subtree (pre-order) whose object has the uid.
    Transform *FindChildByUid(std::uint64_t uid) const;

    // The parent for computations: null when the parent reference is not set or cannot be found, and when it names
    // the transform itself (an object record whose "Parent" is its own uid), which would recurse without end.
    Transform *GetParent();

    // The two steps of copying an object tree (the owner is a copy of a source object). A child's finished copy
    // joins this transform; when it carries a prefab, its instance root is the top of its chain of parents with
    // that prefab, which becomes `top`. Once every child has joined: with a top other than the owner and a prefab on
    // the owner, the owner leaves its prefab's instances; otherwise the owner is its own instance root.
    void AdoptCopiedChild(GameObject *copy, GameObject *&top);
    void FinishCopiedChildren(GameObject *top);

    // Walks up from the start to the root of its prefab instance: the topmost ancestor reached while parents carry
    // a prefab; null when the start has no parent.
    static GameObject *FindPrefabInstanceRoot(Transform *start);

    // True when the owner of this transform or of any transform below it is marked corrupted.
    bool HasCorruptedObject() const;

    // Euler angles in degrees (x, y, z) of a rotation matrix Rz * Ry * Rx, each wrapped into [0, 360).
    static Vector3D MatrixToEuler(const Matrix4x4 &m);
    // An angle in degrees wrapped into [0, 360); anything within 1e-5 of 360 becomes 0.
    static float WrapAngle(float degrees);

private:
    GameObject *object_; // the object this transform is embedded in

    void MarkChildrenDirty(std::uint16_t bits);
    // Refresh for this transform alone, its parent being up to date.
    void RefreshOwn();
    bool IsSelfOrAncestor(const Transform *transform) const;
    bool HasChild(const Transform *child) const;
    // Takes the child out of this transform's own list and marks it as having no parent.
    void Unlink(std::size_t index);
    // Moves the child from its old parent's list to the end of this one's, keeping its world position, rotation and
    // scale. A root child gets no set parent. False for a null child or one that is this transform or an ancestor.
    bool Adopt(Transform *child, bool setParent);
    // The cached world direction under the dirty bit, rebuilt first when stale: the local axis turned by the world
    // rotation, times sign, normalized.
    Vector3D CachedDirection(std::uint16_t dirtyBit, Vector3D &cache, const Vector3D &axis, float sign);
};
