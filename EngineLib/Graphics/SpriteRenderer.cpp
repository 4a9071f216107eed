/*
 * Ties a sprite's lifetime to a slot in the renderer's registry: the load hooks take one and the
 * destructor returns it.
 */
#include "EngineLib/Graphics/SpriteRenderer.h"

#include "EngineLib/Graphics/VulkanSlotRegistries.h"
#include "EngineLib/Objects/ComponentType.h"

// clang-format off
PROPERTY_TABLE(SpriteRenderer,
    PROPERTY_BASE(Component),
    PROPERTY(indexSprite),
    PROPERTY(cutoffX),
    PROPERTY(cutoffY),
    PROPERTY(worldSpace),
    PROPERTY(sortingOrder).Text("Smaller values get drawn first"),
    PROPERTY(uvSize),
    PROPERTY(uvOffset),
    PROPERTY(color),
    PROPERTY(isEmissive),
    PROPERTY(fillScreen).Text("Stretches the image to fill the screen. Only works if world space is false."));
// clang-format on

COMPONENT_REGISTRY_ENTRY(SpriteRenderer)

SpriteRenderer::SpriteRenderer() = default;

// slotIndex_ is left out on purpose and starts at -1. Two sprites with one index would make the
// destruction of either release the slot of the other.
SpriteRenderer::SpriteRenderer(const SpriteRenderer &source)
    : Component(source), indexSprite(source.indexSprite), cutoffX(source.cutoffX), cutoffY(source.cutoffY),
      worldSpace(source.worldSpace), sortingOrder(source.sortingOrder), uvSize(source.uvSize),
      uvOffset(source.uvOffset), color(source.color), isEmissive(source.isEmissive), fillScreen(source.fillScreen) {}

SpriteRenderer::~SpriteRenderer() {
    VulkanSlotRegistries::SpriteRenderers.Release(slotIndex_);
    slotIndex_ = -1;
}

void SpriteRenderer::OnLoad() {
    RegisterWithRenderer();
}

void SpriteRenderer::OnInstantiate() {
    RegisterWithRenderer();
}

void SpriteRenderer::RegisterWithRenderer() {
    // Both load hooks may run on the same sprite; the check keeps the slot it already has, and
    // lets a sprite without one try again.
    if (slotIndex_ < 0) {
        slotIndex_ = VulkanSlotRegistries::RegisterSpriteRenderer(this);
    }
}
