#pragma once
#include "EngineLib/Core/Vector3D.h"

class GameObject;

// Gives homing particle systems their target's velocity (ParticleSystem::HomingTargetVelocity, installed by
// EngineHooks): the renderer and the physics sit side by side and do not see each other, so the application layer,
// which sees both, reads it.
namespace ParticleHomingHooks {

// The velocity of the target's first rigid body; zero when it has none.
Vector3D TargetVelocity(GameObject *target);

} // namespace ParticleHomingHooks
