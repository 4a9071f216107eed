#pragma once
#include "EngineLib/Misc/Color.h"
#include "EngineLib/Misc/Vector3D.h"

#include <string>
#include <vector>

// One request for screen text.
struct GizmoTextRequest {
    std::string text;
    float x = 0.0f;
    float y = 0.0f;
    float scale = 0.0f;
    float lineSpacing = 0.0f;
    Color colour;
};

// One request for a wire sphere.
struct GizmoSphereRequest {
    Vector3D centre;
    float diameter = 0.0f;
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

    // Queues a wire sphere of the diameter around the centre. Until the renderer draws gizmos the requests are only
    // kept, the last 64 of them.
    static void DrawSphere(const Vector3D &centre, float diameter, const Color &colour);

    static GizmoTextRequest LastText;
    static std::vector<GizmoSphereRequest> SphereRequests;
    static int TextCount; // requests since start-up
    static std::string LastPrinted;
};
