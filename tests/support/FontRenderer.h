#pragma once
#include "EngineLib/Core/Color.h"
#include "EngineLib/Graphics/VulkanFont.h"
#include "EngineLib/Objects/Component.h"

#include <cstdint>
#include <string>

// Test double of the font renderer: the fields behind GetDrawRecord, the request the renderer's gather hands to
// the font, and the slot it holds in the real font-renderer registry. Tests only.
class FontRenderer : public Component {
    COMPONENT_TYPE(FontRenderer);

public:
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    std::string text;
    float fontSize = 1.0f;
    float lineSpacing = 1.0f;
    bool isBillboard = false;
    bool isScreenSpace = false;
    bool isEmissive = false;
    uint32_t indexFont = 0;
    int32_t sortingOrder = 0;
    int32_t slot = -1;

    FontRenderer() = default;
    FontRenderer(const FontRenderer &source);
    ~FontRenderer() override;
    void OnLoad() override;
    void OnInstantiate() override;

    // The owner's world matrix transposed, then the text settings in the request's order.
    void GetDrawRecord(TextDrawRequest &request);
};
