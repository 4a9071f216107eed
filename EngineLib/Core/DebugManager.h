#pragma once
#include <cstdint>

// The debug keys, read on the pass in which a key goes down: F7 shows the debug overlay, F8 switches the velocity
// lines between per second and per step, F9 shows the collider shapes and F12 stops the game through the
// critical-error report.
namespace DebugManager {

extern std::uint8_t ShowDebug;     // F7
extern std::uint8_t ShowColliders; // F9
extern std::int32_t VelocityMode;  // F8: 0 per second, 1 per step

void Update();
// Every flag off, as at start.
void Reset();

} // namespace DebugManager
