#pragma once

// Gravity, capsule bump tolerance and climb angles from "PhysicsVariables.cfg". Stand-in until the physics
// subsystem exists: loading reads nothing.
namespace PhysicsVariables {

void Load();

} // namespace PhysicsVariables
