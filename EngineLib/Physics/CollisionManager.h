#pragma once

// The collision passes of a fixed step and the movement of bodies. Stand-in until the physics subsystem exists:
// they move nothing.
namespace CollisionManager {

void LoadCollisionMatrix();
void Update();
void IntegrateMoveables();

} // namespace CollisionManager
