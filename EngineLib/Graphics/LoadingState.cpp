/*
 * Defines the shared loading state; LoadingClock first reads the clock during static
 * initialisation.
 */
#include "EngineLib/Graphics/LoadingState.h"

#include "Platform/Clock.h"

float LoadingTimer = 0.0f;
std::int32_t LoadingClock = static_cast<std::int32_t>(platform::clock());
std::int32_t LoadingFrame = 0;
