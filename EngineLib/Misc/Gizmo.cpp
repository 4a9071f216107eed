#include "EngineLib/Misc/Gizmo.h"

#include <iostream>

GizmoTextRequest Gizmo::LastText;
int Gizmo::TextCount = 0;
std::string Gizmo::LastPrinted;

void Gizmo::DrawText(const std::string &text, float x, float y, float scale, float lineSpacing, const Color &colour) {
    LastText = GizmoTextRequest{text, x, y, scale, lineSpacing, colour};
    ++TextCount;
    if (text != LastPrinted) {
        LastPrinted = text;
        std::cout << text << std::endl;
    }
}
