/*
 * Holds a text component's settings and its font registry slot, and turns them into the record a
 * font reads. Loading and instantiating both lead to RegisterWithRenderer, and the destructor
 * returns the slot. GetDrawRecord leaves the component unchanged, so it can be called again for
 * every frame.
 */
#include "EngineLib/Graphics/FontRenderer.h"

#include "EngineLib/Core/Matrix4x4.h"
#include "EngineLib/Graphics/VulkanFont.h"
#include "EngineLib/Graphics/VulkanSlotRegistries.h"
#include "EngineLib/Objects/ComponentType.h"
#include "EngineLib/Objects/Transform.h"

// clang-format off
PROPERTY_TABLE(FontRenderer,
    PROPERTY_BASE(Component),
    PROPERTY(text),
    PROPERTY(textMultiline),
    PROPERTY(indexFont),
    PROPERTY(color),
    PROPERTY(fontSize),
    PROPERTY(lineSpacing),
    PROPERTY(isBillboard),
    PROPERTY(isScreenSpace),
    PROPERTY(isEmissive),
    PROPERTY(sortingOrder));
// clang-format on

COMPONENT_REGISTRY_ENTRY(FontRenderer)

FontRenderer::FontRenderer() = default;

FontRenderer::FontRenderer(const FontRenderer &source)
    : Component(source), text(source.text), textMultiline(source.textMultiline), indexFont(source.indexFont),
      color(source.color), fontSize(source.fontSize), lineSpacing(source.lineSpacing), isBillboard(source.isBillboard),
      isScreenSpace(source.isScreenSpace), isEmissive(source.isEmissive), sortingOrder(source.sortingOrder) {
    // The copy is the one place where text reaches textMultiline, and GetDrawRecord reads only
    // textMultiline. A multiline text already set wins over text.
    if (!text.empty() && textMultiline.text.empty()) {
        textMultiline.text = text;
    }
}

FontRenderer::~FontRenderer() {
    VulkanSlotRegistries::FontRenderers.Release(slotIndex_);
    slotIndex_ = -1;
}

void FontRenderer::OnLoad() {
    RegisterWithRenderer();
}

void FontRenderer::OnInstantiate() {
    RegisterWithRenderer();
}

void FontRenderer::RegisterWithRenderer() {
    if (slotIndex_ < 0) {
        slotIndex_ = VulkanSlotRegistries::RegisterFontRenderer(this);
    }
}

void FontRenderer::GetDrawRecord(TextDrawRequest &record) const {
    Matrix4x4 world;
    // The cast is needed because GetTransform is called from a const method; the transform is only
    // read. Without one, the default-constructed matrix is used.
    if (Transform *transform = const_cast<FontRenderer *>(this)->GetTransform()) {
        world = transform->GetWorldMatrix();
    }
    const Matrix4x4 transposed = world.Transposed();
    // Flattens row by row: element 13 is row 3, column 1. After the transposition the translation
    // lies in elements 12 to 14, where Gizmo::DrawText also writes its position.
    for (int i = 0; i < 16; ++i) {
        record.transform[i] = transposed.m[i / 4][i % 4];
    }
    record.colour = color;
    record.text = textMultiline.text;
    record.fontSize = fontSize;
    record.lineSpacing = lineSpacing;
    record.isBillboard = isBillboard ? 1 : 0;
    record.isScreenSpace = isScreenSpace ? 1 : 0;
    record.isEmissive = isEmissive ? 1 : 0;
    record.fontIndex = indexFont.fontIndex;
    record.sortingOrder = sortingOrder;
}
