/*
 * Collects debug drawing requests in shared static lists: lines as pairs of vertices, shapes as
 * one record each, both with a fixed cap. ClearFrame empties the two lists between frames. Text
 * takes its own path: the latest request is kept and counted, and its string is printed when it
 * changes.
 */
#include "EngineLib/Misc/Gizmo.h"
#include "EngineLib/Misc/CallTrace.h"
#include "EngineLib/Misc/Output.h"

GizmoTextRequest Gizmo::LastText;
int Gizmo::TextCount = 0;
std::string Gizmo::LastPrinted;
std::vector<GizmoLineVertex> Gizmo::LineVertices;
std::vector<GizmoShapeRequest> Gizmo::Shapes;

namespace {

const Color kYellow(1.0f, 1.0f, 0.0f, 1.0f);

// Once the list is full, further shapes are dropped silently until ClearFrame.
void AddShape(const GizmoShapeRequest &request) {
    if (Gizmo::Shapes.size() < Gizmo::kMaxShapes) {
        Gizmo::Shapes.push_back(request);
    }
}

} // namespace

void Gizmo::DrawLine(const Vector3D &from, const Vector3D &to, const Color &colour) {
    // The cap is tested for each end, so the list stays in whole pairs only while kMaxLineVertices
    // is even.
    for (const Vector3D &point : {from, to}) {
        if (LineVertices.size() >= kMaxLineVertices) {
            return;
        }
        LineVertices.push_back(GizmoLineVertex{point, colour});
    }
}

// The matrix alone carries the box's placement; the other shapes use a centre and a diameter.
void Gizmo::DrawBox(const Matrix4x4 &matrix) {
    GizmoShapeRequest request;
    request.kind = GizmoShapeRequest::kBox;
    request.matrix = matrix;
    request.colour = kYellow;
    AddShape(request);
}

void Gizmo::DrawSphere(const Vector3D &centre, float diameter, const Color &colour) {
    GizmoShapeRequest request;
    request.kind = GizmoShapeRequest::kSphere;
    request.centre = centre;
    request.diameter = diameter;
    request.colour = colour;
    AddShape(request);
}

void Gizmo::DrawCapsule(const Vector3D &centre, float diameter, float height) {
    GizmoShapeRequest request;
    request.kind = GizmoShapeRequest::kCapsule;
    request.centre = centre;
    request.diameter = diameter;
    request.height = height;
    request.colour = kYellow;
    AddShape(request);
}

void Gizmo::DrawCircle(const Vector3D &centre, float diameter, const Vector3D &normal, const Color &colour) {
    GizmoShapeRequest request;
    request.kind = GizmoShapeRequest::kCircle;
    request.centre = centre;
    request.diameter = diameter;
    request.normal = normal;
    request.colour = colour;
    AddShape(request);
}

// Without this call the lists would fill to their caps and new requests would be lost. The text
// state is left alone, so an unchanged text is not printed again each frame.
void Gizmo::ClearFrame() {
    LineVertices.clear();
    Shapes.clear();
}

void Gizmo::DrawText(const std::string &text, float x, float y, float scale, float lineSpacing, const Color &colour) {
    CallTrace::Note("Gizmo::DrawText");
    LastText = GizmoTextRequest{text, x, y, scale, lineSpacing, colour};
    ++TextCount;
    // Requests A, A, B, A print A, B, A: only the previous text is compared.
    if (text != LastPrinted) {
        LastPrinted = text;
        Output::Stream() << text << std::endl;
    }
}
