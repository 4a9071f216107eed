/*
 * Ties a collider to the collision manager, to its object's Moveable and to the components that
 * hear of its contacts. OnInit binds the Moveable and sets the motion time, which SweepWorldBox
 * multiplies by the step velocity, so a shape swept before OnInit uses the time it was built with.
 * The box written there is what SweptBoundsOverlap compares. Contacts take another path:
 * SendCollision and SendTrigger share one walk up the parents of each side and differ only in the
 * handler they call.
 */
#include "EngineLib/Physics/Collider.h"

#include "EngineLib/Core/DebugManager.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Transform.h"
#include "EngineLib/Physics/CollisionInfo.h"
#include "EngineLib/Physics/CollisionManager.h"

#include <algorithm>
#include <array>
#include <vector>

// The three properties of the Moveable reference: its uid, the name and the uid of the object that owns it.
// clang-format off
PROPERTY_TABLE(Collider,
    PROPERTY_BASE(Component),
    PROPERTY(isTrigger).Text("Is trigger?"),
    PROPERTY_ROUTINE("movableAsset", +[](void *object, AssetID *value, bool get, std::uint64_t) -> bool {
        auto &reference = static_cast<Self *>(object)->movableAsset;
        if (get) {
            value->uid = reference.uid;
        } else {
            reference.WriteUid(value->uid);
        }
        return true;
    }).Flags(property::flags::kHidden),
    PROPERTY_ROUTINE("movableAsset_asset_name", +[](void *object, std::string *value, bool get, std::uint64_t) -> bool {
        auto &reference = static_cast<Self *>(object)->movableAsset;
        if (get) {
            *value = reference.assetName;
        } else {
            reference.WriteAssetName(*value);
        }
        return true;
    }).Flags(property::flags::kHidden),
    PROPERTY_ROUTINE("movableAsset_owner_id", +[](void *object, AssetID *value, bool get, std::uint64_t) -> bool {
        auto &reference = static_cast<Self *>(object)->movableAsset;
        if (get) {
            value->uid = reference.ownerId;
        } else {
            reference.WriteOwnerId(value->uid);
        }
        return true;
    }).Flags(property::flags::kHidden));
// clang-format on

Collider::Collider(const Collider &source)
    : Component(source), sweptMin(source.sweptMin), sweptMax(source.sweptMax), movableAsset(source.movableAsset),
      motionTime(source.motionTime), moveable(source.moveable), isTrigger(source.isTrigger) {}

Collider::~Collider() {
    movableAsset.Reset();
    movableAsset.assetName.clear();
}

void Collider::OnInit() {
    GameObject *object = owner_.Get();
    moveable = object != nullptr ? object->GetComponent<Moveable>() : nullptr;
    if (moveable != nullptr) {
        movableAsset.Set(moveable->uid_, moveable->GetName(), object->uid_);
        RebuildPropertyRecords();
    }
    CollisionManager::RegisterCollider(this);
    // A time scale of 1 and a fixed step of 0.02 give 0.021 seconds, slightly more than the step.
    // A later change of the time scale does not reach this value until OnInit runs again.
    motionTime = TimeScale * FixedTimeStep + 0.001f;
}

void Collider::RefreshWorldMatrix(Transform &transform) {
    if ((transform.dirty_ & Transform::kWorldMatrixDirty) != 0) {
        transform.UpdateMatrix();
    }
}

bool Collider::DrawingColliders() {
    return DebugManager::ShowDebug && DebugManager::ShowColliders;
}

void Collider::OnLateUpdate() {
    if (DrawingColliders()) {
        DrawWireShape();
    }
}

void Collider::OnEditorUpdate() {
    OnUpdate();
    if (DrawingColliders()) {
        DrawWireShape();
    }
}

void Collider::DrawGizmo() {
    DrawWireShape();
}

void Collider::Unregister() {
    CollisionManager::UnregisterCollider(this);
}

namespace {

// Every enabled component of the object, then of each ancestor up to the root, in component order. A component
// that a handler took off its object is passed over.
template <class Deliver> void DeliverToSideAndAncestors(Collider *collider, Deliver deliver) {
    if (collider == nullptr) {
        return;
    }
    for (Transform *transform = collider->GetTransform(); transform != nullptr; transform = transform->GetParent()) {
        GameObject *object = transform->GetGameObject();
        if (object == nullptr) {
            // The loop still moves on to the parent, so a transform without an object does not cut
            // off the ancestors above it.
            continue;
        }
        // The components as they were when the delivery began, held on the stack for the usual few.
        constexpr std::size_t kHeld = 16;
        // A handler may add or remove components while the loop runs, so the loop walks a copy,
        // and this reference to the live list serves to check each entry. A component added
        // meanwhile is not in the copy and misses this contact.
        const auto &current = object->components_;
        std::array<Component *, kHeld> held{};
        std::vector<Component *> many;
        Component *const *components = held.data();
        const std::size_t count = current.size();
        if (count <= kHeld) {
            std::copy(current.begin(), current.end(), held.begin());
        } else {
            many.assign(current.begin(), current.end());
            components = many.data();
        }
        for (std::size_t i = 0; i < count; ++i) {
            Component *component = components[i];
            // The pointer is looked up by value before it is dereferenced, because a component
            // taken off the object may already be destroyed.
            if (std::find(current.begin(), current.end(), component) == current.end()) {
                continue;
            }
            // Read at the component's turn, so one that an earlier handler disabled is not called.
            if (component->isEnabled) {
                deliver(component);
            }
        }
    }
}

// The first list node of the components of the other side's object, asked of the cache while the first side is
// served: in a large scene it is seldom there.
void PrefetchComponentsOf(const Collider *collider) {
    if (collider != nullptr && collider->transform_.cached != nullptr) {
        if (const GameObject *object = collider->transform_.cached->GetGameObject()) {
            object->PrefetchFirstComponent();
        }
    }
}

template <class Deliver> void DeliverToBothSides(CollisionInfo &info, Deliver deliver) {
    PrefetchComponentsOf(info.colliderB);
    DeliverToSideAndAncestors(info.colliderA, deliver);
    // The handlers read the same record by reference, so the flip must come between the two walks.
    // An ancestor shared by both objects is called twice, once from each side.
    info.Flip();
    DeliverToSideAndAncestors(info.colliderA, deliver);
}

} // namespace

void Collider::SendCollision(CollisionInfo &info) {
    DeliverToBothSides(info, [&info](Component *component) { component->OnCollision(info); });
}

void Collider::SendTrigger(CollisionInfo &info) {
    DeliverToBothSides(info, [&info](Component *component) { component->OnTrigger(info); });
}

bool Collider::SweptBoundsOverlap(const Collider &other) const {
    // Tests for a gap on each axis and negates the result: a maximum of 1 against a minimum of 1
    // is no gap, so touching boxes overlap. A NaN bound fails its comparisons and so never
    // separates the boxes.
    return !(sweptMin.x > other.sweptMax.x || other.sweptMin.x > sweptMax.x || sweptMin.y > other.sweptMax.y ||
             other.sweptMin.y > sweptMax.y || sweptMin.z > other.sweptMax.z || other.sweptMin.z > sweptMax.z);
}

void Collider::SweepWorldBox(const Vector3D &worldMin, const Vector3D &worldMax) {
    sweptMin = worldMin;
    sweptMax = worldMax;
    Moveable *body = movableAsset.Get();
    if (body == nullptr) {
        CollisionManager::NoteSweptBoundsChanged(this);
        return;
    }
    // A disabled Moveable counts as standing still, which leaves the box unstretched.
    const Vector3D velocity = body->isEnabled ? body->stepVel_ : Vector3D(0.0f, 0.0f, 0.0f);
    const Vector3D d = velocity * motionTime;
    // Just one side moves, so the box still covers the starting position: with x from 0 to 1,
    // velocity -10 and motion time 0.021, the low side goes to -0.21 and the high side stays at 1.
    auto stretch = [](float delta, float &low, float &high) {
        if (delta < 0.0f) {
            low += delta;
        } else {
            high += delta;
        }
    };
    stretch(d.x, sweptMin.x, sweptMax.x);
    stretch(d.y, sweptMin.y, sweptMax.y);
    stretch(d.z, sweptMin.z, sweptMax.z);
    // Reported last, once the bounds have their final values.
    CollisionManager::NoteSweptBoundsChanged(this);
}
