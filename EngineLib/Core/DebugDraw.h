#pragma once
#include "EngineLib/Core/Color.h"
#include "EngineLib/Core/Matrix4x4.h"
#include "EngineLib/Core/Vector3D.h"

// Debug shapes for the layers below the renderer: collider outlines, zone radii, rays. The renderer's gizmo
// implements it and start-up registers it (EngineHooks); with no drawer registered (a program or test without the
// renderer) the calls draw nothing.
class DebugDraw {
public:
    virtual ~DebugDraw() = default;

    // The shapes, in world space, as the gizmo draws them.
    virtual void Line(const Vector3D &from, const Vector3D &to, const Color &colour) = 0;
    virtual void Box(const Matrix4x4 &matrix) = 0; // the unit cube under the matrix
    virtual void Sphere(const Vector3D &centre, float diameter, const Color &colour) = 0;
    virtual void Circle(const Vector3D &centre, float diameter, const Vector3D &normal, const Color &colour) = 0;
    virtual void Capsule(const Vector3D &centre, float diameter, float height) = 0;

    // The drawer in use, or null.
    static DebugDraw *Active();
    // Makes the drawer the one in use; null leaves none.
    static void Register(DebugDraw *drawer);

    // The shapes through the drawer in use; nothing without one.
    static void DrawLine(const Vector3D &from, const Vector3D &to, const Color &colour);
    static void DrawBox(const Matrix4x4 &matrix);
    static void DrawSphere(const Vector3D &centre, float diameter, const Color &colour);
    static void DrawCircle(const Vector3D &centre, float diameter, const Vector3D &normal, const Color &colour);
    static void DrawCapsule(const Vector3D &centre, float diameter, float height);
};
