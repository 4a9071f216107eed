#pragma once
#include "EngineLib/Core/Color.h"
#include "EngineLib/Objects/Component.h"
#include "EngineLib/Properties/FontString.h"
#include "EngineLib/Properties/VulkanFontData.h"

#include <cstdint>
#include <string>

struct TextDrawRequest;

// A text in one of the renderer's fonts at its object's transform: in the world (optionally facing the camera) or
// on the screen. It holds the text and its style and a slot of the renderer's font registry; each frame the gather
// asks it for a draw record and lets the font lay the glyphs out.
class FontRenderer : public Component {
    PROPERTY_CLASS(FontRenderer);
    COMPONENT_TYPE(FontRenderer);

public:
    static constexpr int32_t kSlotCount = 256;

    std::string text;         // a fallback that only a copy draws (when textMultiline is empty)
    FontString textMultiline; // the text drawn; may hold line breaks
    VulkanFontData indexFont{0xFFFFFFFFu};
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    float fontSize = 5.0f;
    float lineSpacing = 50.0f;
    bool isBillboard = false;
    bool isScreenSpace = false;
    bool isEmissive = false;
    int32_t sortingOrder = -1;
    int32_t slotIndex_ = -1;       // font registry slot; -1 = not registered
    bool refusalReported_ = false; // the gather has printed this text's refusal for its length

    FontRenderer();
    // Every setting copied and no slot; when text is set and textMultiline is empty, the copy draws text.
    FontRenderer(const FontRenderer &source);
    // Gives the slot back.
    ~FontRenderer() override;

    void OnLoad() override;
    void OnInstantiate() override;

    // Takes a font slot when the text holds none; stays at -1 when all are taken.
    void RegisterWithRenderer();
    // The owner's world matrix transposed, the colour, a copy of textMultiline and the style, as the font reads them.
    void GetDrawRecord(TextDrawRequest &record) const;
};
