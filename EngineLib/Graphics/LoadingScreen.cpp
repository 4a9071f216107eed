/*
 * Times a loading sequence: Begin zeroes the timer and marks the clock, and each Advance adds the
 * limited time since that mark, then moves the mark.
 */
#include "EngineLib/Graphics/LoadingScreen.h"

#include "EngineLib/Core/StateReset.h"
#include "EngineLib/Graphics/Gizmo.h"
#include "Platform/Clock.h"

#include <algorithm>

namespace LoadingScreen {

void Begin() {
    LoadingTimer = 0.0f;
    LoadingClock = static_cast<std::int32_t>(platform::clock());
}

void Reset() {
    Begin();
    LoadingFrame = 0;
}

const StateReset kReset(ResetStage::Renderer, "LoadingScreen", &Reset);

void Advance() {
    const auto now = static_cast<std::int32_t>(platform::clock());
    // A clock that went back adds 0; a gap of 200 ms adds 0.05 s, not 0.2.
    const float dt = std::clamp(static_cast<float>(now - LoadingClock) / 1000.0f, 0.0f, kMaxStep);
    LoadingTimer += dt;
    LoadingClock = now;
}

void DrawText(const std::string &text, float alpha) {
    Gizmo::DrawText(text, Vector2D(-0.975f, 0.95f), 5.0f, 50.0f, Color(1.0f, 1.0f, 1.0f, alpha));
}

} // namespace LoadingScreen
