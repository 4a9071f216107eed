// Gives the waypoint graph's label objects their numbers: a world-space text renderer in font 0 that faces the
// camera, registered at once so that it takes a draw slot.
#include "EngineLib/Graphics/FontRenderer.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/WaypointGraph.h"

namespace {

bool AddLabelText(GameObject *label, const std::string &text) {
    FontRenderer *font = label->AddComponent<FontRenderer>();
    if (font == nullptr) {
        return false;
    }
    font->text = text;
    // The text drawn: text alone is drawn only by a copy of the renderer.
    font->textMultiline.text = text;
    font->indexFont.fontIndex = 0;
    font->fontSize = 100.0f;
    font->isBillboard = true;
    font->OnInstantiate();
    return font->slotIndex_ >= 0;
}

void SetLabelTextShown(GameObject *label, bool shown) {
    if (FontRenderer *font = label->GetComponent<FontRenderer>()) {
        font->isEnabled = shown;
    }
}

// Installed during static initialisation, before any graph is read.
const bool kInstalled = [] {
    WaypointGraph::Labels.addText = AddLabelText;
    WaypointGraph::Labels.setTextShown = SetLabelTextShown;
    return true;
}();

} // namespace
