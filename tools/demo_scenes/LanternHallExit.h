#pragma once
// Lantern Hall's way out: the walk to the next scene by the hall's west wall, where the autoplay's paths never go.
// Riding into the "Start" volume hands the controls to the walk, which carries the puppet on west into the "End"
// volume against the wall; that asks for the scene after the hall in the scene list.
#include "EngineLib/Core/Vector3D.h"

#include <cstdint>

namespace demo {

inline constexpr std::uint64_t kExitUid = 1901; // the "PlayerCinematics" object; its volumes follow

// World boxes from low to high corner, between the deploy prompt's volume (to the south) and the return prompt's
// (to the north), so that neither prompt shows on the way out. The start is a step across the way west; the end, a
// strip along the wall longer than the start, catches a walk that comes in at a slant.
inline const Vector3D kExitStartLow{-8.5f, 0.0f, 0.5f};
inline const Vector3D kExitStartHigh{-7.5f, 3.0f, 4.0f};
inline const Vector3D kExitEndLow{-10.0f, 0.0f, -0.5f};
inline const Vector3D kExitEndHigh{-9.0f, 3.0f, 4.5f};

// The "PlayerCinematics" object with its "Start" and "End" trigger volumes, under the scene root.
void LanternHallExit();

} // namespace demo
