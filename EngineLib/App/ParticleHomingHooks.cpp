// Gives homing particle systems their target's velocity: the renderer and the physics sit side by side and do not
// see each other, so the application layer, which sees both, installs the reader.
#include "EngineLib/Graphics/ParticleSystem.h"
#include "EngineLib/Objects/Component.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Physics/RigidBody.h"

namespace {

// Installed during static initialisation, before any object exists.
const bool kInstalled = [] {
    ParticleSystem::HomingTargetVelocity = [](GameObject *target) {
        for (Component *component : target->components_) {
            if (auto *body = dynamic_cast<RigidBody *>(component)) {
                return body->vel_;
            }
        }
        return Vector3D();
    };
    return true;
}();

} // namespace
