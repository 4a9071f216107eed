#pragma once

// The collision passes of a physics frame and the movement of bodies.
namespace CollisionManager {

// Not built yet: reads no collision matrix.
void LoadCollisionMatrix();
// The collision passes (not built yet: no pair is tested), then the contact friction of every force set in
// ForceSetList order, after which every force set's contact normals are emptied.
void Update();
// Moves every enabled moveable of an active object in MoveableList order by its step velocity over one step, then
// makes the step velocity its velocity again.
void IntegrateMoveables();

} // namespace CollisionManager
