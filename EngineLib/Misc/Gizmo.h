#pragma once
#include "EngineLib/Misc/Color.h"
#include "EngineLib/Misc/Matrix4x4.h"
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

// One endpoint of a debug line segment in world space.
struct GizmoLineVertex {
    Vector3D position;
    Color colour;
};

// One wire-outline request (box, sphere, capsule or circle) as its caller gave it.
struct GizmoShapeRequest {
    enum Kind { kBox, kSphere, kCapsule, kCircle };
    Kind kind = kBox;
    Matrix4x4 matrix; // box: carries the unit cube of corners +-0.5
    Vector3D centre;
    float diameter = 0.0f;
    float height = 0.0f; // capsule
    Vector3D normal;     // circle
    Color colour;
};

// Debug lines and wire outlines of the current frame, and screen text for the on-screen pass. Stand-in until the
// renderer draws them: lines and outline requests are collected for the frame and discarded after it without being
// drawn; the last text request is kept and each text is written to standard output when it differs from the one
// written before, so loading texts and the overlay can be followed without a screen. Stand-in until the renderer draws
// text: it keeps the last request and writes each text to standard output when it differs from the one written before,
// so loading texts and the overlay can be followed without a screen.
class Gizmo {
public:
    // Queues text at (x, y) in normalised screen coordinates; "\n" starts a new line one line spacing lower.
    static void DrawText(const std::string &text, float x, float y, float scale, float lineSpacing,
                         const Color &colour);

    // Appends the segment from, to (two vertices); once the frame holds kMaxLineVertices vertices, further vertices
    // are dropped.
    static void DrawLine(const Vector3D &from, const Vector3D &to, const Color &colour);
    // Wire outlines: the requests are kept as given until the renderer turns them into segments. The box is the
    // unit cube carried by the matrix, in yellow; the capsule is upright and yellow.
    static void DrawBox(const Matrix4x4 &matrix);
    static void DrawSphere(const Vector3D &centre, float diameter, const Color &colour);
    static void DrawCapsule(const Vector3D &centre, float diameter, float height);
    static void DrawCircle(const Vector3D &centre, float diameter, const Vector3D &normal, const Color &colour);
    // The frame has been drawn: its segments and outlines are discarded.
    static void ClearFrame();

    static constexpr std::size_t kMaxLineVertices = 16384;
    static constexpr std::size_t kMaxShapes = 4096;
    static std::vector<GizmoLineVertex> LineVertices;
    static std::vector<GizmoShapeRequest> Shapes;

    static GizmoTextRequest LastText;
    static int TextCount; // requests since start-up
    static std::string LastPrinted;
};
