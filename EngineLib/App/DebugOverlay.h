#pragma once
#include <string>

// The debug overlay shown with F7: velocity display mode, collider flag, frame rate and the frame profiler's stages
// as shares of one scaled fixed step.
namespace DebugOverlay {

// The overlay text for the current flags, frame time and profiler sections.
std::string BuildText();

// Draws the overlay text when DebugManager::ShowDebug is set.
void Draw();

} // namespace DebugOverlay
