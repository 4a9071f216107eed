/*
 * Registers a text component with the renderer and fills its draw request from the component's
 * fields. Loading sets the two reader functions through which RenderComponentReaders reaches this
 * type, then takes a slot, which the destructor gives back.
 */
#include "tests/support/FontRenderer.h"

#include "EngineLib/Core/Matrix4x4.h"
#include "EngineLib/Graphics/RenderComponentReaders.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Objects/Transform.h"

// The slot is left out on purpose: the copy starts at -1 and takes its own in OnInstantiate. With
// a copied number both destructors would release the same slot.
FontRenderer::FontRenderer(const FontRenderer &source)
    : Component(source), color(source.color), text(source.text), fontSize(source.fontSize),
      lineSpacing(source.lineSpacing), isBillboard(source.isBillboard), isScreenSpace(source.isScreenSpace),
      isEmissive(source.isEmissive), indexFont(source.indexFont), sortingOrder(source.sortingOrder) {}

FontRenderer::~FontRenderer() {
    VulkanCore::FontRenderers.Release(slot);
}

namespace {

Component *AsComponent(FontRenderer &renderer) {
    return &renderer;
}

void ReadDrawRecord(FontRenderer &renderer, TextDrawRequest &request) {
    renderer.GetDrawRecord(request);
}

} // namespace

void FontRenderer::OnLoad() {
    RenderComponentReaders::FontComponent = AsComponent;
    RenderComponentReaders::FontDrawRecord = ReadDrawRecord;
    // A second load keeps the slot it has.
    if (slot < 0) {
        slot = VulkanCore::RegisterFontRenderer(this);
    }
}

void FontRenderer::OnInstantiate() {
    OnLoad();
}

void FontRenderer::GetDrawRecord(TextDrawRequest &request) {
    Matrix4x4 world;
    if (Transform *transform = GetTransform()) {
        world = transform->GetWorldMatrix();
    }
    const Matrix4x4 transposed = world.Transposed();
    for (int i = 0; i < 16; ++i) {
        // Element 7 is transposed.m[1][3], which is world.m[3][1].
        request.transform[i] = transposed.m[i / 4][i % 4];
    }
    request.colour = color;
    request.text = text;
    request.fontSize = fontSize;
    request.lineSpacing = lineSpacing;
    request.isBillboard = isBillboard ? 1 : 0;
    request.isScreenSpace = isScreenSpace ? 1 : 0;
    request.isEmissive = isEmissive ? 1 : 0;
    request.fontIndex = indexFont;
    request.sortingOrder = sortingOrder;
}
