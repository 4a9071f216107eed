/*
 * Ties a test sprite to the renderer's gather: loading installs the reader that copies the
 * sprite's fields into a view and takes a registry slot, and the destructor gives the slot back.
 */
#include "tests/support/SpriteRenderer.h"

#include "EngineLib/Graphics/RenderComponentReaders.h"
#include "EngineLib/Graphics/VulkanCore.h"

// The slot is left out of the copy: the new sprite starts at -1 and registers for itself on load.
// A copied slot would be released twice, once by each destructor.
SpriteRenderer::SpriteRenderer(const SpriteRenderer &source)
    : Component(source), indexSprite(source.indexSprite), cutoffX(source.cutoffX), cutoffY(source.cutoffY),
      worldSpace(source.worldSpace), sortingOrder(source.sortingOrder), uvSize(source.uvSize),
      uvOffset(source.uvOffset), color(source.color), isEmissive(source.isEmissive), fillScreen(source.fillScreen) {}

SpriteRenderer::~SpriteRenderer() {
    VulkanCore::SpriteRenderers.Release(slot);
}

namespace {

// What the renderer's gather reads of a sprite.
void ReadSprite(SpriteRenderer &renderer, SpriteView &view) {
    view.component = &renderer;
    view.indexSprite = renderer.indexSprite;
    view.cutoffX = renderer.cutoffX;
    view.cutoffY = renderer.cutoffY;
    view.worldSpace = renderer.worldSpace;
    view.sortingOrder = renderer.sortingOrder;
    view.uvSize = renderer.uvSize;
    view.uvOffset = renderer.uvOffset;
    view.color = renderer.color;
    view.isEmissive = renderer.isEmissive;
    view.fillScreen = renderer.fillScreen;
}

} // namespace

void SpriteRenderer::OnLoad() {
    RenderComponentReaders::Sprite = ReadSprite;
    // A sprite that already holds a slot keeps it, so OnInstantiate after OnLoad does not register
    // it twice.
    if (slot < 0) {
        slot = VulkanCore::RegisterSpriteRenderer(this);
    }
}

void SpriteRenderer::OnInstantiate() {
    OnLoad();
}
