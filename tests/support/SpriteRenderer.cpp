#include "tests/support/SpriteRenderer.h"

#include "EngineLib/Graphics/VulkanCore.h"

SpriteRenderer::SpriteRenderer(const SpriteRenderer &source)
    : Component(source), indexSprite(source.indexSprite), cutoffX(source.cutoffX), cutoffY(source.cutoffY),
      worldSpace(source.worldSpace), sortingOrder(source.sortingOrder), uvSize(source.uvSize),
      uvOffset(source.uvOffset), color(source.color), isEmissive(source.isEmissive), fillScreen(source.fillScreen) {}

SpriteRenderer::~SpriteRenderer() {
    VulkanCore::SpriteRenderers.Release(slot);
}

void SpriteRenderer::OnLoad() {
    if (slot < 0) {
        slot = VulkanCore::RegisterSpriteRenderer(this);
    }
}

void SpriteRenderer::OnInstantiate() {
    OnLoad();
}
