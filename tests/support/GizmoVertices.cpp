#include "tests/support/GizmoVertices.h"

#include "EngineLib/Graphics/Gizmo.h"

namespace testing_support {

Vector3D GizmoPosition(int vertex) {
    const Vertex &v = Gizmo::Vertices[vertex];
    return {v.position[0], v.position[1], v.position[2]};
}

Color GizmoColour(int vertex) {
    const Vertex &v = Gizmo::Vertices[vertex];
    return {v.colour[0], v.colour[1], v.colour[2], v.colour[3]};
}

GizmoRound GizmoSphereAt(int first) {
    // The first circle's segment 0 starts at 0 degrees, its segment 6 at 180 degrees.
    const Vector3D a = GizmoPosition(first);
    const Vector3D b = GizmoPosition(first + 12);
    return {(a + b) * 0.5f, (a - b).Length(), GizmoColour(first)};
}

GizmoCircle GizmoCircleAt(int first) {
    const Vector3D a = GizmoPosition(first);
    const Vector3D quarter = GizmoPosition(first + 6);
    const Vector3D b = GizmoPosition(first + 12);
    const Vector3D centre = (a + b) * 0.5f;
    return {centre, (a - b).Length(), (quarter - centre).Cross(a - centre).Normalized(), GizmoColour(first)};
}

GizmoCapsule GizmoCapsuleAt(int first) {
    // The last eight vertices: top and bottom of the lines at +Z, +X, -X, -Z.
    const int lines = first + 96;
    Vector3D sum;
    for (int i = 0; i < 8; ++i) {
        sum += GizmoPosition(lines + i);
    }
    return {sum / 8.0f, (GizmoPosition(lines) - GizmoPosition(lines + 6)).Length(),
            (GizmoPosition(lines) - GizmoPosition(lines + 1)).Length(), GizmoColour(first)};
}

Vector3D GizmoBoxCorner(int first, int signX, int signY, int signZ) {
    // Where each corner P0..P7 first appears in the edge order P0-P1, P0-P3, P0-P4, P1-P2, P3-P2, P3-P7, P4-P7,
    // P4-P5, P6-P7, P6-P5, P6-P2, P1-P5.
    static constexpr int kFirstUse[8] = {0, 1, 7, 3, 5, 15, 16, 11};
    // P0 (-,-,-), P1 (+,-,-), P2 (+,+,-), P3 (-,+,-), then the same at +z.
    const int corner = (signY > 0 ? (signX > 0 ? 2 : 3) : (signX > 0 ? 1 : 0)) + (signZ > 0 ? 4 : 0);
    return GizmoPosition(first + kFirstUse[corner]);
}

} // namespace testing_support
