#pragma once
#include <cstdint>

// State of the loading sequences, shared by the start-up texts, the renderer's own asset loading and the on-screen
// pass, which shows the animation's frame while no camera is drawn.
extern float LoadingTimer;        // seconds of the running sequence
extern std::int32_t LoadingClock; // platform::clock() of the previous step
extern std::int32_t LoadingFrame; // frame of the loading animation the renderer draws
