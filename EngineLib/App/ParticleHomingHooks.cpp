/*
 * Scans the target's components in order and returns the velocity of the first rigid body, or a
 * default vector. The target must not be null.
 */
#include "EngineLib/App/ParticleHomingHooks.h"

#include "EngineLib/Objects/Component.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Physics/RigidBody.h"

namespace ParticleHomingHooks {

Vector3D TargetVelocity(GameObject *target) {
    for (Component *component : target->components_) {
        if (auto *body = dynamic_cast<RigidBody *>(component)) {
            return body->vel_;
        }
    }
    return Vector3D();
}

} // namespace ParticleHomingHooks
