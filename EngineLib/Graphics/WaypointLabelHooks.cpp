#include "EngineLib/Graphics/WaypointLabelHooks.h"

#include "EngineLib/Graphics/FontRenderer.h"
#include "EngineLib/Objects/GameObject.h"

namespace WaypointLabelHooks {

bool AddText(GameObject *label, const std::string &text) {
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

void SetTextShown(GameObject *label, bool shown) {
    if (FontRenderer *font = label->GetComponent<FontRenderer>()) {
        font->isEnabled = shown;
    }
}

} // namespace WaypointLabelHooks
