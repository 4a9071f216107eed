#pragma once
#include "EngineLib/Core/Color.h"
#include "EngineLib/Core/Vector3D.h"

namespace testing_support {

// Reads the gizmo's vertex array back: one vertex, or the outline that starts at a vertex, measured from the
// points the shape's segments put there.
Vector3D GizmoPosition(int vertex);
Color GizmoColour(int vertex);

// A sphere's centre and diameter from its first circle (its 0 and 180 degree points).
struct GizmoRound {
    Vector3D centre;
    float diameter = 0.0f;
    Color colour;
};
GizmoRound GizmoSphereAt(int first);

// A circle: centre and diameter as for a sphere, and the normal its points turn around.
struct GizmoCircle {
    Vector3D centre;
    float diameter = 0.0f;
    Vector3D normal;
    Color colour;
};
GizmoCircle GizmoCircleAt(int first);

// A capsule from its four vertical lines: centre, diameter and height between the cap centres.
struct GizmoCapsule {
    Vector3D centre;
    float diameter = 0.0f;
    float height = 0.0f;
    Color colour;
};
GizmoCapsule GizmoCapsuleAt(int first);

// The corner of a box outline that stands for the unit cube's corner with these signs (each -1 or +1).
Vector3D GizmoBoxCorner(int first, int signX, int signY, int signZ);

} // namespace testing_support
