#include "EngineLib/Objects/Transform.h"

#include "EngineLib/Core/MathConstants.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Objects/BroadcastWalk.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/Prefab.h"

#include <algorithm>
#include <cmath>

namespace {

Vector3D WrapAngles(const Vector3D &degrees) {
    return {Transform::WrapAngle(degrees.x), Transform::WrapAngle(degrees.y), Transform::WrapAngle(degrees.z)};
}

Vector3D PerAxis(const Vector3D &a, const Vector3D &b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}

// The lists the walks over an object tree keep their place in: a file chooses how deep objects nest, so no walk
// recurses over the tree. They live on between walks, so a walk allocates nothing once they have grown, and a walk
// begun from inside another works above the other's entries and leaves them as they were.
std::vector<Transform *> &AncestorList() {
    static std::vector<Transform *> list;
    return list;
}
std::vector<Transform *> &SubtreeList() {
    static std::vector<Transform *> list;
    return list;
}

// From `start` up, the ancestors for which `stale` holds, brought up to date by `refresh` from the topmost down:
// each one's refresh then finds its parent up to date, which is what a recursive walk up does, without the stack.
template <class Stale, class Refresh> void RefreshFromTheTop(Transform *start, Stale stale, Refresh refresh) {
    std::vector<Transform *> &list = AncestorList();
    const std::size_t base = list.size();
    for (Transform *at = start; at != nullptr && stale(*at); at = at->GetParent()) {
        list.push_back(at);
    }
    for (std::size_t i = list.size(); i > base; --i) {
        refresh(*list[i - 1]);
    }
    list.resize(base);
}

// Every transform below `top` (not top itself), parents before children, children in order, until `visit` returns
// true; returns whether it did. `visit` gets the transform and its parent's list with its index there.
template <class Visit> bool WalkBelow(const Transform &top, Visit visit) {
    struct Place {
        const Transform *holder;
        std::size_t next;
    };
    std::vector<Place> places{{&top, 0}};
    while (!places.empty()) {
        Place &place = places.back();
        if (place.next >= place.holder->children_.size()) {
            places.pop_back();
            continue;
        }
        const std::size_t index = place.next++;
        const Transform *holder = place.holder;
        Transform *child = holder->children_[index];
        if (child == nullptr) {
            continue;
        }
        if (visit(*child, *holder, index)) {
            return true;
        }
        places.push_back(Place{child, 0});
    }
    return false;
}

} // namespace

Transform::Transform(GameObject *owner, std::uint64_t uid, const std::string &name)
    : Asset(uid, AssetType::Transform, name), object_(owner) {
    owner_.SetResolved(uid, name, owner);
}

Transform::Transform(GameObject *owner, const Transform &source)
    : Asset(owner->uid_, AssetType::Transform, owner->name_), object_(owner) {
    // The source's caches may be stale: take its world values as they are now.
    auto &fresh = const_cast<Transform &>(source);
    position_ = fresh.GetPosition();
    rotation_ = fresh.GetRotation();
    scale_ = fresh.GetScale();
    forward_ = fresh.GetForward();
    right_ = fresh.GetRight();
    up_ = fresh.GetUp();
    localPosition_ = position_;
    localRotation_ = rotation_;
    localScale_ = scale_;
    RebuildLocalMatrices();
    localMatrix_ = translationMatrix_ * rotationMatrix_ * scaleMatrix_;
    worldMatrix_ = fresh.GetWorldMatrix();
    owner_.SetResolved(owner->uid_, owner->name_, owner);
    dirty_ = kWorldMatrixDirty;
}

Transform::~Transform() {
    children_.clear();
    parent_.Reset();
    owner_.Reset();
}

std::string Transform::GetName() const {
    return owner_.assetName;
}

Transform *Transform::GetParent() {
    Transform *parent = parent_.IsSet() ? parent_.Get() : nullptr;
    return parent == this ? nullptr : parent;
}

float Transform::WrapAngle(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f) {
        wrapped += 360.0f;
    }
    if (std::fabs(wrapped - 360.0f) < 1e-5f) {
        wrapped = 0.0f;
    }
    return wrapped;
}

Vector3D Transform::MatrixToEuler(const Matrix4x4 &m) {
    const float x = std::atan2(m[2][1], m[2][2]);
    const float y = std::atan2(-m[2][0], std::sqrt(m[2][1] * m[2][1] + m[2][2] * m[2][2]));
    const float z = std::atan2(m[1][0], m[0][0]);
    return WrapAngles({RadiansToDegrees(x), RadiansToDegrees(y), RadiansToDegrees(z)});
}

void Transform::MarkChildrenDirty(std::uint16_t bits) {
    std::vector<Transform *> &list = SubtreeList();
    const std::size_t base = list.size();
    list.insert(list.end(), children_.begin(), children_.end());
    while (list.size() > base) {
        Transform *child = list.back();
        list.pop_back();
        child->dirty_ |= bits;
        list.insert(list.end(), child->children_.begin(), child->children_.end());
    }
}

Vector3D Transform::GetPosition() {
    if (dirty_ & kPositionDirty) {
        if (Transform *parent = GetParent()) {
            RefreshFromTheTop(
                parent, [](const Transform &t) { return (t.dirty_ & kWorldMatrixDirty) != 0; },
                [](Transform &t) { t.GetWorldMatrix(); });
            localMatrix_ = translationMatrix_ * rotationMatrix_ * scaleMatrix_;
            worldMatrix_ = parent->GetWorldMatrix() * localMatrix_;
            position_ = worldMatrix_.GetTranslation();
        } else {
            position_ = localPosition_;
        }
        dirty_ &= static_cast<std::uint16_t>(~kPositionDirty);
    }
    return position_;
}

Vector3D Transform::GetRotation() {
    if (dirty_ & kRotationDirty) {
        if (Transform *parent = GetParent()) {
            RefreshFromTheTop(
                parent, [](const Transform &t) { return (t.dirty_ & kRotationDirty) != 0; },
                [](Transform &t) { t.GetRotation(); });
            rotation_ =
                MatrixToEuler(Matrix4x4::FromEuler(parent->GetRotation()) * Matrix4x4::FromEuler(localRotation_));
        } else {
            rotation_ = localRotation_;
        }
        dirty_ &= static_cast<std::uint16_t>(~kRotationDirty);
    }
    return rotation_;
}

Vector3D Transform::GetScale() {
    if (dirty_ & kScaleDirty) {
        if (Transform *parent = GetParent()) {
            RefreshFromTheTop(
                parent, [](const Transform &t) { return (t.dirty_ & kScaleDirty) != 0; },
                [](Transform &t) { t.GetScale(); });
            scale_ = PerAxis(parent->GetScale(), localScale_);
        } else {
            scale_ = localScale_;
        }
        dirty_ &= static_cast<std::uint16_t>(~kScaleDirty);
    }
    return scale_;
}

Vector3D Transform::CachedDirection(std::uint16_t dirtyBit, Vector3D &cache, const Vector3D &axis, float sign) {
    if (dirty_ & dirtyBit) {
        cache = (Matrix4x4::FromEuler(GetRotation()).TransformDirection(axis) * sign).Normalized();
        dirty_ &= static_cast<std::uint16_t>(~dirtyBit);
    }
    return cache;
}

Vector3D Transform::GetForward() {
    return CachedDirection(kForwardDirty, forward_, {0.0f, 0.0f, 1.0f}, 1.0f);
}

Vector3D Transform::GetRight() {
    // Right points along the negated x axis.
    return CachedDirection(kRightDirty, right_, {1.0f, 0.0f, 0.0f}, -1.0f);
}

Vector3D Transform::GetUp() {
    return CachedDirection(kUpDirty, up_, {0.0f, 1.0f, 0.0f}, 1.0f);
}

Matrix4x4 Transform::GetWorldMatrix() {
    if (dirty_ & kWorldMatrixDirty) {
        const Vector3D position = GetPosition();
        const Vector3D rotation = GetRotation();
        const Vector3D scale = GetScale();
        worldMatrix_ = Matrix4x4::Translation(position) * Matrix4x4::FromEuler(rotation) * Matrix4x4::Scaling(scale);
        dirty_ &= static_cast<std::uint16_t>(~kWorldMatrixDirty);
    }
    return worldMatrix_;
}

void Transform::SetLocalPosition(const Vector3D &position) {
    localPosition_ = position;
    position_ = position;
    translationMatrix_ = Matrix4x4::Translation(position);
    dirty_ |= 0x41;
    MarkChildrenDirty(0x41);
}

void Transform::SetLocalRotation(const Vector3D &degrees) {
    localRotation_ = WrapAngles(degrees);
    dirty_ |= 0x3C4;
    MarkChildrenDirty(0x3C5);
    rotationMatrix_ = Matrix4x4::FromEuler(localRotation_);
}

void Transform::SetLocalScale(const Vector3D &scale) {
    const bool unit =
        std::fabs(scale.x - 1.0f) < 1e-5f && std::fabs(scale.y - 1.0f) < 1e-5f && std::fabs(scale.z - 1.0f) < 1e-5f;
    localScale_ = unit ? Vector3D(1.0f, 1.0f, 1.0f) : scale;
    dirty_ |= 0x51;
    MarkChildrenDirty(0x51);
    scaleMatrix_ = Matrix4x4::Scaling(localScale_);
}

void Transform::SetPosition(const Vector3D &position) {
    if (Transform *parent = GetParent()) {
        Refresh();
        worldMatrix_.SetTranslation(position);
        const Matrix4x4 local = parent->GetWorldMatrix().Inverse() * worldMatrix_;
        localPosition_ = local.GetTranslation();
    } else {
        localPosition_ = position;
    }
    position_ = position;
    dirty_ &= static_cast<std::uint16_t>(~kPositionDirty);
    // The world matrix holds the old position until it is rebuilt, with or without a parent.
    dirty_ |= kWorldMatrixDirty;
    translationMatrix_ = Matrix4x4::Translation(localPosition_);
    localMatrix_ = translationMatrix_ * rotationMatrix_ * scaleMatrix_;
    MarkChildrenDirty(0x41);
}

void Transform::SetRotation(float x, float y, float z) {
    rotation_ = WrapAngles({x, y, z});
    dirty_ &= static_cast<std::uint16_t>(~kRotationDirty);
    dirty_ |= 0x3C0;
    MarkChildrenDirty(0x3C5);
    if (Transform *parent = GetParent()) {
        localRotation_ =
            MatrixToEuler(Matrix4x4::FromEuler(parent->GetRotation()).Inverse() * Matrix4x4::FromEuler(rotation_));
    } else {
        localRotation_ = rotation_;
    }
    rotationMatrix_ = Matrix4x4::FromEuler(localRotation_);
}

void Transform::SetScale(const Vector3D &scale) {
    scale_ = scale;
    if (Transform *parent = GetParent()) {
        const Vector3D parentScale = parent->GetScale();
        localScale_ = {scale.x / parentScale.x, scale.y / parentScale.y, scale.z / parentScale.z};
    } else {
        localScale_ = scale;
    }
    scaleMatrix_ = Matrix4x4::Scaling(localScale_);
    dirty_ &= static_cast<std::uint16_t>(~kScaleDirty);
    dirty_ |= 0x41;
    MarkChildrenDirty(0x51);
}

void Transform::RebuildLocalMatrices() {
    translationMatrix_ = Matrix4x4::Translation(localPosition_);
    rotationMatrix_ = Matrix4x4::FromEuler(localRotation_);
    scaleMatrix_ = Matrix4x4::Scaling(localScale_);
}

void Transform::UpdateMatrix() {
    localMatrix_ = translationMatrix_ * rotationMatrix_ * scaleMatrix_;
    dirty_ |= kWorldMatrixDirty;
    worldMatrix_ = GetWorldMatrix();
}

void Transform::Refresh() {
    if (dirty_ == 0) {
        return;
    }
    // An ancestor whose position, rotation and scale are up to date is left as it is: refreshing it again would
    // only rebuild a world matrix that its dirty bit already has rebuilt on the next read, from the same values
    // (a refresh leaves that bit set). Walking on past it would refresh every ancestor on every refresh, and set
    // once per object, a deep tree read from a file would cost the square of its depth.
    constexpr std::uint16_t kValueBits = kPositionDirty | kRotationDirty | kScaleDirty;
    RefreshFromTheTop(
        GetParent(), [](const Transform &t) { return (t.dirty_ & kValueBits) != 0; },
        [](Transform &t) { t.RefreshOwn(); });
    RefreshOwn();
}

void Transform::RefreshOwn() {
    localMatrix_ = translationMatrix_ * rotationMatrix_ * scaleMatrix_;
    GetWorldMatrix();
    position_ = worldMatrix_.GetTranslation();
    GetRotation();
    dirty_ = static_cast<std::uint16_t>((dirty_ & ~kPositionDirty) | kWorldMatrixDirty);
}

bool Transform::IsSelfOrAncestor(const Transform *transform) const {
    // Walks up through the reference that holds each transform, set or not, so that scene roots count as well.
    const Transform *current = this;
    int guard = 0;
    while (current && guard++ < 1 << 20) {
        if (current == transform) {
            return true;
        }
        current = current->parent_.IsResolved() ? current->parent_.cached : nullptr;
    }
    return false;
}

bool Transform::HasChild(const Transform *child) const {
    return std::find(children_.begin(), children_.end(), child) != children_.end();
}

void Transform::Unlink(std::size_t index) {
    Transform *child = children_[index];
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
    BroadcastWalk::ChildRemoved(this, index);
    child->parent_.Reset();
    // Without a parent its local values are its world values now: every cache of the subtree is stale.
    child->dirty_ |= kAllDirty | kWorldMatrixDirty;
    child->MarkChildrenDirty(kAllDirty | kWorldMatrixDirty);
}

bool Transform::Adopt(Transform *child, bool setParent) {
    if (!child || IsSelfOrAncestor(child)) {
        return false;
    }
    if (Transform *old = child->parent_.IsResolved() ? child->parent_.cached : child->GetParent()) {
        // A child of a scene root has no set parent but is still in the root's list: it leaves that list too.
        if (old->HasChild(child)) {
            old->Unlink(static_cast<std::size_t>(std::find(old->children_.begin(), old->children_.end(), child) -
                                                 old->children_.begin()));
        }
    }
    child->parent_.SetResolved(uid_, GetName(), this);
    if (!setParent) {
        child->parent_.flags &= static_cast<std::uint8_t>(~ObjectRef<Transform>::kSet);
    }
    children_.push_back(child);
    child->dirty_ |= kWorldMatrixDirty;

    const Vector3D scale = child->scale_;
    const Vector3D rotation = child->rotation_;
    const Vector3D position = child->position_;
    child->SetScale(scale);
    child->SetRotation(rotation.x, rotation.y, rotation.z);
    child->SetPosition(position);
    child->RebuildLocalMatrices();
    return true;
}

bool Transform::AddChild(Transform *child) {
    if (!Adopt(child, true)) {
        return false;
    }
    GameObject *childObject = child->object_;
    // The root of an instance stays its own root under another instance's object: it is an instance of its own
    // prefab, written and read back as one.
    if (childObject && childObject->prefab_.Get() && childObject->prefabRoot_.Get() != childObject) {
        if (GameObject *root = FindPrefabInstanceRoot(child)) {
            childObject->prefabRoot_.SetResolved(root->uid_, root->GetName(), root);
        }
    }
    return true;
}

bool Transform::AddChild(GameObject *child) {
    return child ? AddChild(&child->transform_) : false;
}

bool Transform::AddRootChild(Transform *child) {
    return Adopt(child, false);
}

bool Transform::RemoveChild(Transform *child, bool destroy) {
    if (!child) {
        return false;
    }
    // Matched by identity rather than by uid: two objects that were given the same uid are still told apart.
    Transform *holder = nullptr;
    std::size_t place = 0;
    const bool found =
        WalkBelow(*this, [child, &holder, &place](const Transform &below, const Transform &parent, std::size_t index) {
            if (&below != child) {
                return false;
            }
            holder = const_cast<Transform *>(&parent);
            place = index;
            return true;
        });
    if (!found) {
        return false;
    }
    holder->Unlink(place);
    if (destroy) {
        GameObject::Destroy(child->object_, true);
    }
    return true;
}

bool Transform::DetachFromParent() {
    Transform *parent = GetParent();
    if (!parent_.IsSet()) {
        return false;
    }
    if (parent) {
        parent->RemoveChild(this, false);
    }
    parent_.Reset();
    if (GameObject *root = ObjectRegistry::FindByUid(0); root && &root->transform_ != this) {
        root->transform_.AddChild(this);
    }
    RebuildLocalMatrices();
    localPosition_ = position_;
    localRotation_ = rotation_;
    localScale_ = scale_;
    RebuildLocalMatrices();
    return true;
}

void Transform::SetParent(GameObject *parent) {
    if (parent) {
        parent->transform_.AddChild(this);
    }
    RebuildLocalMatrices();
}

Transform *Transform::GetChild(std::size_t index) const {
    return index < children_.size() ? children_[index] : nullptr;
}

Transform *Transform::FindChild(const std::string &name, bool recursive) const {
    if (!recursive) {
        for (Transform *child : children_) {
            if (child->object_ && child->object_->GetName() == name) {
                return child;
            }
        }
        return nullptr;
    }
    Transform *found = nullptr;
    WalkBelow(*this, [&name, &found](const Transform &below, const Transform &, std::size_t) {
        if (below.object_ && below.object_->GetName() == name) {
            found = const_cast<Transform *>(&below);
            return true;
        }
        return false;
    });
    return found;
}

Transform *Transform::FindChildByUid(std::uint64_t uid) const {
    Transform *found = nullptr;
    WalkBelow(*this, [uid, &found](const Transform &below, const Transform &, std::size_t) {
        if (below.object_ && below.object_->uid_ == uid) {
            found = const_cast<Transform *>(&below);
            return true;
        }
        return false;
    });
    return found;
}

bool Transform::HasCorruptedObject() const {
    if (object_ != nullptr && object_->isCorrupted) {
        return true;
    }
    return WalkBelow(*this, [](const Transform &below, const Transform &, std::size_t) {
        return below.object_ != nullptr && below.object_->isCorrupted;
    });
}

GameObject *Transform::FindPrefabInstanceRoot(Transform *start) {
    Transform *current = start;
    while (current) {
        Transform *parent = current->GetParent();
        if (!parent) {
            return nullptr;
        }
        if (!parent->object_ || !parent->object_->prefab_.Get()) {
            return current->object_;
        }
        current = parent;
    }
    return nullptr;
}

void Transform::AdoptCopiedChild(GameObject *copy, GameObject *&top) {
    AddChild(&copy->transform_);
    if (!copy->prefab_.Get()) {
        return;
    }
    // The top of the copy's prefab chain: up while the parents carry the same prefab.
    Transform *current = &copy->transform_;
    while (true) {
        Transform *parent = current->GetParent();
        if (!parent || !parent->object_ || !parent->object_->prefab_.Get() ||
            parent->object_->prefab_.uid != copy->prefab_.uid) {
            break;
        }
        current = parent;
    }
    top = current->object_;
    copy->prefabRoot_.SetResolved(top->uid_, top->GetName(), top);
}

void Transform::FinishCopiedChildren(GameObject *top) {
    if (top && top->uid_ != uid_ && object_->prefab_.Get()) {
        object_->prefab_.cached->RemoveInstance(object_);
        return;
    }
    object_->prefabRoot_.SetResolved(object_->uid_, object_->GetName(), object_);
}
