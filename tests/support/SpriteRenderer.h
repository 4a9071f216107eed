#pragma once
#include "EngineLib/Core/Color.h"
#include "EngineLib/Core/Vector2D.h"
#include "EngineLib/Objects/Component.h"

#include <cstdint>

// Test double of the sprite renderer: the fields the renderer's gather reads and the slot it holds in the real
// sprite-renderer registry (taken in its load operations, given back in its destructor). Tests only.
class SpriteRenderer : public Component {
    COMPONENT_TYPE(SpriteRenderer);

public:
    uint32_t indexSprite = 0xFFFFFFFFu;
    float cutoffX = 1.0f;
    float cutoffY = 1.0f;
    bool worldSpace = false;
    int32_t sortingOrder = 0;
    Vector2D uvSize{1.0f, 1.0f};
    Vector2D uvOffset{0.0f, 0.0f};
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    bool isEmissive = false;
    bool fillScreen = false;
    int32_t slot = -1;

    SpriteRenderer() = default;
    SpriteRenderer(const SpriteRenderer &source);
    ~SpriteRenderer() override;
    void OnLoad() override;
    void OnInstantiate() override;
};
