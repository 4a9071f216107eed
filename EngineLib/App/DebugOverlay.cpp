/*
 * Builds one block of text from the debug flags, the frame time and the profiler's sections, and
 * draws it in white while the debug flag is set.
 */
#include "EngineLib/App/DebugOverlay.h"

#include "EngineLib/Core/CallTrace.h"
#include "EngineLib/Core/DebugManager.h"
#include "EngineLib/Core/FrameProfiler.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Graphics/Gizmo.h"
#include "Platform/NumberText.h"

namespace DebugOverlay {

std::string BuildText() {
    std::string text = "Velocity mode: ";
    // A mode other than 0 or 1 leaves the value blank.
    if (DebugManager::VelocityMode == 0) {
        text += "per second";
    } else if (DebugManager::VelocityMode == 1) {
        text += "per frame";
    }
    text += "\n";
    text += "Colliders : ";
    text += DebugManager::ShowColliders ? "On" : "Off";
    text += "\n";
    text += "FPS: " + platform::FormatFloat(1.0f / DeltaTime) + "\n";

    float total = 0.0f;
    for (const FrameProfiler::Section &section : FrameProfiler::Sections) {
        // Measured against the scaled step, not the real frame: 0.008 seconds of a 0.016 step is
        // 50 at TimeScale 1 and 100 at TimeScale 0.5.
        const float percentage = section.seconds * 100.0f / (TimeScale * FixedTimeStep);
        total += percentage;
        text += section.name + platform::FormatFloat(percentage) + "%\n";
    }
    text += "Total frame percentage: " + platform::FormatFloat(total) + "%";
    return text;
}

void Draw() {
    CallTrace::Note("DebugOverlay::Draw");
    if (!DebugManager::ShowDebug) {
        return;
    }
    Gizmo::DrawText(BuildText(), Vector2D(-1.0f, -0.9f), 5.0f, 50.0f, Color(1.0f, 1.0f, 1.0f, 1.0f));
}

} // namespace DebugOverlay
