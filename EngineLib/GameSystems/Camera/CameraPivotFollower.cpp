/*
 * Moves a camera after a pivot in fixed updates while keeping a clear line to the player. OnInit
 * must run first: it binds pivot, camera and player, snaps to the pivot and builds blockMask_.
 * OnFixedUpdate then takes the pivot's two points, lets ClearLine bring the camera point nearer,
 * adjusts both points when the player is close, and blends toward them. The Transform and lookAt_
 * carry the smoothed results from one update to the next, and WriteBasis turns them into the
 * camera's vectors.
 */
#include "EngineLib/GameSystems/Camera/CameraPivotFollower.h"

#include "EngineLib/GameSystems/Characters/PlayerNames.h"
#include "EngineLib/Objects/ComponentType.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/SetUp.h"
#include "EngineLib/Objects/TagRegistry.h"
#include "EngineLib/Objects/Transform.h"
#include "EngineLib/Physics/CollisionManager.h"

// clang-format off
PROPERTY_TABLE(CameraPivotFollower,
    PROPERTY_BASE(Component),
    PROPERTY(pivotObjName_).Text("Name of object with CameraPivot component"),
    PROPERTY(positionLerpSpeed_).Text("Lerp speed for camera position"),
    PROPERTY(lookAtLerpSpeed_).Text("Lerp speed for look at position"),
    PROPERTY(tagsToMoveForward_).Text("Tags to move camera forward"),
    PROPERTY(moveForwardAmount_).Text("Amount to move forward each check"),
    PROPERTY(yOffsetWhenMovingForward_).Text("Y offset from pivot's position when moving forward"),
    PROPERTY(maxLoops_).Text("Max number of times to loop each fixed update"));
// clang-format on

COMPONENT_REGISTRY_ENTRY(CameraPivotFollower)

namespace {

// A candidate nearer the player than this (squared: 2 units) is lifted and the look point lowered.
constexpr float kCloseSquared = 4.0f;
constexpr float kLookDropWhenClose = 1.0f;

// The blend of a fixed update: nothing at a speed of 0 or less, the whole way at 1 or more.
Vector3D Blend(const Vector3D &from, const Vector3D &to, float speed) {
    if (speed <= 0.0f) {
        return from;
    }
    if (speed >= 1.0f) {
        return to;
    }
    // With speed 0.25, going from 0 to 8 gives 2, then 3.5 on the next update: the remaining gap
    // shrinks by a quarter each time.
    return to * speed + from * (1.0f - speed);
}

} // namespace

CameraPivot *CameraPivotFollower::Pivot() {
    return pivot_.IsSet() ? dynamic_cast<CameraPivot *>(FindComponentByUid(pivot_.ownerId, pivot_.uid)) : nullptr;
}

VulkanCamera *CameraPivotFollower::Camera() {
    return camera_.IsSet() ? dynamic_cast<VulkanCamera *>(FindComponentByUid(camera_.ownerId, camera_.uid)) : nullptr;
}

void CameraPivotFollower::OnInit() {
    BindPivot();
    BindCamera();
    BindPlayer();
    CameraPivot *pivot = Pivot();
    if (pivot != nullptr) {
        // The pivot sets itself up once; called here so that its two points exist before the first chase.
        pivot->OnInit();
        lookAt_ = pivot->lookPosition_;
        if (Transform *own = GetTransform()) {
            own->SetPosition(pivot->camPosition_);
        }
        // Comes after BindCamera and the lookAt_ line: WriteBasis does nothing without a camera
        // and aims at whatever lookAt_ holds.
        WriteBasis(pivot->camPosition_);
    }
    for (const Tag &tag : tagsToMoveForward_) {
        // The ids are OR-ed together, so one cast tests every listed layer; tags added to the list
        // after OnInit do not count.
        blockMask_ |= TagRegistry::GetTagId(tag.name);
    }
}

void CameraPivotFollower::BindPivot() {
    GameObject *object = ObjectRegistry::FindByName(pivotObjName_);
    if (auto *pivot = Require<CameraPivot>(object)) {
        pivot_.Set(pivot->uid_, pivot->GetName(), object->uid_);
        return;
    }
    // A stand-in pivot of the name looked for (a second object of that name when one without a pivot exists).
    CameraPivot *made = nullptr;
    GameObject *placeholder =
        placeholders_.Make(pivotObjName_, [&made](GameObject &stand) { made = stand.AddComponent<CameraPivot>(); });
    // made stays null unless Make runs the callback, so both pointers are tested.
    if (placeholder != nullptr && made != nullptr) {
        pivot_.Set(made->uid_, made->GetName(), placeholder->uid_);
    }
}

void CameraPivotFollower::BindCamera() {
    GameObject *own = owner_.Get();
    if (own == nullptr) {
        return;
    }
    VulkanCamera *camera = FindOrAdd<VulkanCamera>(own);
    camera_.Set(camera->uid_, camera->GetName(), own->uid_);
}

void CameraPivotFollower::BindPlayer() {
    GameObject *player = ObjectRegistry::FindByName(kPlayerObjectName);
    if (player == nullptr) {
        player = placeholders_.Make(kPlayerObjectName, [](GameObject &) {});
    }
    if (player != nullptr) {
        player_.Set(player->uid_, player->GetName());
    }
}

void CameraPivotFollower::OnUnload() {
    placeholders_.FreeKept();
}

void CameraPivotFollower::Basis(const Vector3D &lookPoint, const Vector3D &eye, Vector3D &forward, Vector3D &right,
                                Vector3D &up) {
    // Facing (0, 0, 1) gives right (1, 0, 0) and up (0, 1, 0). right has no y part, so the camera
    // does not roll.
    forward = (lookPoint - eye).Normalized();
    // (0, 1, 0) x forward.
    right = Vector3D(forward.z, 0.0f, -forward.x).Normalized();
    up = forward.Cross(right).Normalized();
}

void CameraPivotFollower::WriteBasis(const Vector3D &eye) {
    if (VulkanCamera *camera = Camera()) {
        Basis(lookAt_, eye, camera->forward, camera->right, camera->up);
    }
}

Vector3D CameraPivotFollower::ClearLine(Vector3D from, const Vector3D &to) {
    // Computed once, since the point moves along this same line. The defaults, 10 steps of 0.5,
    // allow a slide of at most 5 units.
    const Vector3D step = (to - from).Normalized() * moveForwardAmount_;
    for (std::uint32_t round = 0; round < maxLoops_; ++round) {
        // Tests the whole remaining line each round, so the slide stops at the first point found
        // with a clear view.
        CollisionManager::SegmentCast(hits_, from, to, blockMask_);
        if (hits_.empty()) {
            break;
        }
        from += step;
    }
    return from;
}

void CameraPivotFollower::OnFixedUpdate() {
    CameraPivot *pivot = Pivot();
    Transform *own = GetTransform();
    if (pivot == nullptr || own == nullptr) {
        return;
    }
    Vector3D candidate = pivot->camPosition_;
    Vector3D look = pivot->lookPosition_;
    // Without a player (the object went) there is nothing to keep in view: the candidate is the pivot's point.
    bool close = false;
    if (GameObject *player = player_.Get()) {
        const Vector3D p = player->transform_.GetPosition();
        candidate = ClearLine(candidate, p + Vector3D(0.0f, yOffsetWhenMovingForward_, 0.0f));
        // Measured to the player's own position, not the raised end of the line, and before the
        // lift. At 1.5 units the square is 2.25, which is close; at exactly 2 it is 4, which is
        // not.
        close = (p - candidate).LengthSquared() < kCloseSquared;
    }
    if (close) {
        candidate.y += yOffsetWhenMovingForward_;
    }
    // The lift is already in the candidate, so at speeds below 1 it is smoothed like any other
    // movement.
    const Vector3D position = Blend(own->GetPosition(), candidate, positionLerpSpeed_);
    own->SetPosition(position);
    if (close) {
        look.y -= kLookDropWhenClose;
    }
    lookAt_ = Blend(lookAt_, look, lookAtLerpSpeed_);
    // Takes the blended position, not the candidate, so the vectors aim from where the camera
    // really is.
    WriteBasis(position);
}
