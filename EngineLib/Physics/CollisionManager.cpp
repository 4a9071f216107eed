#include "EngineLib/Physics/CollisionManager.h"

#include "EngineLib/Misc/GameTime.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Physics/ForceSet.h"
#include "EngineLib/Physics/Moveable.h"

namespace CollisionManager {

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
