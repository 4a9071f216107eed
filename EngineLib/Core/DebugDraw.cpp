/*
 * Forwards the static shape calls to the one registered drawer, reading the shared pointer on each
 * call, so registering another drawer takes effect from the next shape.
 */
#include "EngineLib/Core/DebugDraw.h"

namespace {

// Returned by reference so that Register can assign through it; a local static is ready even when
// first used during another file's static initialisation.
DebugDraw *&Drawer() {
    static DebugDraw *drawer = nullptr;
    return drawer;
}

} // namespace

DebugDraw *DebugDraw::Active() {
    return Drawer();
}

void DebugDraw::Register(DebugDraw *drawer) {
    // Only the pointer is kept and nothing here deletes it, so a drawer must be unregistered
    // before it is destroyed.
    Drawer() = drawer;
}

void DebugDraw::DrawLine(const Vector3D &from, const Vector3D &to, const Color &colour) {
    if (DebugDraw *drawer = Drawer()) {
        drawer->Line(from, to, colour);
    }
}

void DebugDraw::DrawBox(const Matrix4x4 &matrix) {
    if (DebugDraw *drawer = Drawer()) {
        drawer->Box(matrix);
    }
}

void DebugDraw::DrawSphere(const Vector3D &centre, float diameter, const Color &colour) {
    if (DebugDraw *drawer = Drawer()) {
        drawer->Sphere(centre, diameter, colour);
    }
}

void DebugDraw::DrawCircle(const Vector3D &centre, float diameter, const Vector3D &normal, const Color &colour) {
    if (DebugDraw *drawer = Drawer()) {
        drawer->Circle(centre, diameter, normal, colour);
    }
}

void DebugDraw::DrawCapsule(const Vector3D &centre, float diameter, float height) {
    if (DebugDraw *drawer = Drawer()) {
        drawer->Capsule(centre, diameter, height);
    }
}
