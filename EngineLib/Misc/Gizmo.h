#pragma once
#include "EngineLib/Misc/Color.h"

#include <string>

// One request for screen text.
struct GizmoTextRequest {
    std::string text;
    float x = 0.0f;
    float y = 0.0f;
    float scale = 0.0f;
    float lineSpacing = 0.0f;
    Color colour;
};

// Screen text for the on-screen pass. Stand-in until the renderer draws text: it keeps the last request and writes
// each text to standard output when it differs from the one written before, so loading texts and the overlay can
// be followed without a screen.
class Gizmo {
public:
    // Queues text at (x, y) in normalised screen coordinates; "\n" starts a new line one line spacing lower.
    static void DrawText(const std::string &text, float x, float y, float scale, float lineSpacing,
                         const Color &colour);

    static GizmoTextRequest LastText;
    static int TextCount; // requests since start-up
    static std::string LastPrinted;
};
