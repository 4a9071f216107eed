/*
 * Defines the global timing values and scene flags with the values they hold at start-up.
 */
#include "EngineLib/Misc/GameTime.h"

float TimeScale = 1.0f;
float DeltaTime = 0.01f;
float FixedTimeStep = 0.0f;
float FixedStepAccumulator = 0.0f;
std::int32_t FixedStepCount = 0;
std::int32_t FrameClock = 0;

std::uint8_t SceneRunning = 1;
std::uint8_t EditorMode = 0;
