/*
 * Defines the clock values and switches the engine shares and hands StateReset a function that
 * writes the same starting values back; a new start value has to be changed in both places.
 */
#include "EngineLib/Core/GameTime.h"

#include "EngineLib/Core/StateReset.h"

float TimeScale = 1.0f;
float DeltaTime = 0.01f;
float FixedTimeStep = 0.0f;
float FixedStepAccumulator = 0.0f;
std::int32_t FixedStepCount = 0;
std::int32_t FrameClock = 0;

std::uint8_t SceneRunning = 1;
std::uint8_t CursorVisible = 0;
std::uint8_t EditorMode = 0;

namespace GameTime {

void Reset() {
    TimeScale = 1.0f;
    DeltaTime = 0.01f;
    FixedTimeStep = 0.0f;
    FixedStepAccumulator = 0.0f;
    FixedStepCount = 0;
    FrameClock = 0;
    SceneRunning = 1;
    CursorVisible = 0;
    EditorMode = 0;
}

const StateReset kReset(ResetStage::Loop, "GameTime", &Reset);

} // namespace GameTime
