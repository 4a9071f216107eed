#pragma once
#include "EngineLib/Graphics/LoadingState.h"

#include <cstdint>
#include <string>

// The steps of a loading sequence: each step advances the timer by the real time since the previous step, at most
// kMaxStep seconds, and then draws and renders one frame.
namespace LoadingScreen {

constexpr float kMaxStep = 0.05f;

// Starts a sequence: the timer at 0, the clock at now.
void Begin();
// The state the program starts with: a new sequence and the animation's first frame (0).
void Reset();
// Advances the timer for one step.
void Advance();
// Draws a loading text at the top left of the screen in white with the given alpha.
void DrawText(const std::string &text, float alpha);
// Renders one frame with what has been drawn.
void RenderFrame();

} // namespace LoadingScreen
