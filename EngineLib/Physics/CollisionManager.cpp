#include "EngineLib/Physics/CollisionManager.h"

#include "EngineLib/Misc/ErrorLog.h"
#include "EngineLib/Misc/GameTime.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Physics/AABBCollider3D.h"
#include "EngineLib/Physics/CapsuleCollider.h"
#include "EngineLib/Physics/DiscCollider.h"
#include "EngineLib/Physics/ForceSet.h"
#include "EngineLib/Physics/Moveable.h"
#include "EngineLib/Physics/OBBCollider3D.h"
#include "EngineLib/Physics/SphereCollider.h"

#include <algorithm>

namespace CollisionManager {

ColliderTable ColliderMap;

std::int32_t GetColliderTypeIndex(const Collider *collider) {
    if (dynamic_cast<const AABBCollider3D *>(collider) != nullptr) {
        return kAABB;
    }
    if (dynamic_cast<const OBBCollider3D *>(collider) != nullptr) {
        return kOBB;
    }
    if (dynamic_cast<const SphereCollider *>(collider) != nullptr) {
        return kSphere;
    }
    if (dynamic_cast<const CapsuleCollider *>(collider) != nullptr) {
        return kCapsule;
    }
    if (dynamic_cast<const DiscCollider *>(collider) != nullptr) {
        return kDisc;
    }
    ErrorLog::CriticalAssert(false, "Invalid or unhandled collider type passed into get collider type index", L"false",
                             L"EngineLib\\Physics\\CollisionManager", 67);
    return -1;
}

void RegisterCollider(Collider *collider) {
    GameObject *object = collider != nullptr ? collider->owner_.Get() : nullptr;
    if (object == nullptr) {
        return;
    }
    const std::int32_t type = GetColliderTypeIndex(collider);
    if (type < 0) {
        return;
    }
    std::vector<Collider *> &list = ColliderMap[object->tag_][static_cast<std::size_t>(type)];
    if (std::find(list.begin(), list.end(), collider) == list.end()) {
        list.push_back(collider);
    }
}

void UnregisterCollider(Collider *collider) {
    GameObject *object = collider != nullptr ? collider->owner_.Get() : nullptr;
    if (object == nullptr) {
        return;
    }
    const std::int32_t type = GetColliderTypeIndex(collider);
    if (type < 0) {
        return;
    }
    std::vector<Collider *> &list = ColliderMap[object->tag_][static_cast<std::size_t>(type)];
    auto it = std::find(list.begin(), list.end(), collider);
    if (it != list.end()) {
        list.erase(it);
    }
}

void LoadCollisionMatrix() {}

void Update() {
    for (ForceSet *forceSet : ForceSetList) {
        forceSet->ApplyContactFriction();
    }
    for (ForceSet *forceSet : ForceSetList) {
        forceSet->contactNormals.clear();
    }
}

void IntegrateMoveables() {
    const float dt = TimeScale * FixedTimeStep;
    for (Moveable *moveable : MoveableList) {
        GameObject *object = moveable->owner_.Get();
        if (!moveable->isEnabled || object == nullptr || !object->isActive) {
            continue;
        }
        Transform &transform = object->transform_;
        const Vector3D position = transform.GetPosition();
        const Vector3D velocity = moveable->stepVel_;
        moveable->stepVel_ = moveable->vel_;
        transform.SetPosition(position + velocity * dt);
    }
}

} // namespace CollisionManager
