#pragma once
#include <cstdint>

// The frame clock and the fixed-step counter of the main loop, shared by the whole engine.

extern float TimeScale;             // 1.0 at start; lowered for slow motion, every timed update multiplies by it
extern float DeltaTime;             // seconds taken by the last pass of the loop; 0.01 before the first
extern float FixedTimeStep;         // 0 until start-up sets 1/60 s
extern float FixedStepAccumulator;  // real time not yet counted as fixed steps
extern std::int32_t FixedStepCount; // whole fixed steps counted at the end of the last pass
extern std::int32_t FrameClock;     // platform::clock() at the end of the last pass

extern std::uint8_t SceneRunning; // 1 while the loaded scene gets its update and fixed steps
// 1 while the mouse cursor is free (menus, pause) and the cursor controller shows its software cursor; 0 while the
// game captures it.
extern std::uint8_t CursorVisible;
extern std::uint8_t EditorMode; // always 0: editor behaviour stays off

namespace GameTime {

// Puts every value above back to the one the program starts with.
void Reset();

} // namespace GameTime
