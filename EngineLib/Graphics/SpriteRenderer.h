#pragma once
#include "EngineLib/Core/Color.h"
#include "EngineLib/Core/Vector2D.h"
#include "EngineLib/Objects/Component.h"
#include "EngineLib/Properties/VulkanTextureData.h"

#include <cstdint>

// A textured quad placed by its object's transform, in the world or on the screen. It only holds settings and a
// slot of the renderer's sprite registry; the frame gather reads the fields and builds the draw record.
class SpriteRenderer : public Component {
    PROPERTY_CLASS(SpriteRenderer);
    COMPONENT_TYPE(SpriteRenderer);

public:
    static constexpr int32_t kSlotCount = 256;

    VulkanTextureData indexSprite{0xFFFFFFFFu}; // texture slot; all bits set = none
    float cutoffX = 0.0f;                       // fraction hidden along x (from the right)
    float cutoffY = 0.0f;                       // fraction hidden along y (from the top)
    bool worldSpace = false;
    int32_t sortingOrder = -1;
    Vector2D uvSize{1.0f, 1.0f};
    Vector2D uvOffset{0.0f, 0.0f};
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    bool isEmissive = false;
    bool fillScreen = false;
    int32_t slotIndex_ = -1; // sprite registry slot; -1 = not registered

    SpriteRenderer();
    // Every setting copied; the copy holds no slot.
    SpriteRenderer(const SpriteRenderer &source);
    // Gives the slot back.
    ~SpriteRenderer() override;

    void OnLoad() override;
    void OnInstantiate() override;

    // Takes a sprite slot when the sprite holds none; stays at -1 when all are taken.
    void RegisterWithRenderer();
};
