#include "EngineLib/Misc/Gizmo.h"

#include <iostream>

GizmoTextRequest Gizmo::LastText;
int Gizmo::TextCount = 0;
std::string Gizmo::LastPrinted;
std::vector<GizmoSphereRequest> Gizmo::SphereRequests;

void Gizmo::DrawSphere(const Vector3D &centre, float diameter, const Color &colour) {
    constexpr std::size_t kKept = 64;
    if (SphereRequests.size() >= kKept) {
        SphereRequests.erase(SphereRequests.begin());
    }
    SphereRequests.push_back(GizmoSphereRequest{centre, diameter, colour});
}

void Gizmo::DrawText(const std::string &text, float x, float y, float scale, float lineSpacing, const Color &colour) {
    LastText = GizmoTextRequest{text, x, y, scale, lineSpacing, colour};
    ++TextCount;
    if (text != LastPrinted) {
        LastPrinted = text;
        std::cout << text << std::endl;
    }
}
