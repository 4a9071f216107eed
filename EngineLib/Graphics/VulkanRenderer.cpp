/*
 * A component that offers its fields for drawing by holding a slot in a shared registry, and that
 * can fade its own opacity. Loading or instantiation takes the slot and destruction returns it.
 * StartFade records a fade that OnUpdate then advances step by step, while OnEditorUpdate serves
 * the separate request for bone objects.
 */
#include "EngineLib/Graphics/VulkanRenderer.h"

#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Graphics/VulkanMesh.h"
#include "EngineLib/Graphics/VulkanSlotRegistries.h"
#include "EngineLib/Objects/ComponentType.h"

// clang-format off
PROPERTY_TABLE(VulkanRenderer,
    PROPERTY_BASE(Component),
    PROPERTY(indexTexture),
    PROPERTY(indexNormal),
    PROPERTY(indexEmissive),
    PROPERTY(indexMetallic),
    PROPERTY(indexRoughness),
    PROPERTY(indexMesh),
    PROPERTY(indexMaterialGraph),
    PROPERTY(castShadows),
    PROPERTY(colorEmissive),
    PROPERTY(opacity),
    PROPERTY(reconstruct),
    PROPERTY(tiling),
    PROPERTY(offset));
// clang-format on

COMPONENT_REGISTRY_ENTRY(VulkanRenderer)

VulkanRenderer::VulkanRenderer() = default;

// The slot is left at -1 because a copied number would make both destructors release the same
// slot.
VulkanRenderer::VulkanRenderer(const VulkanRenderer &source)
    : Component(source), indexTexture(source.indexTexture), indexNormal(source.indexNormal),
      indexEmissive(source.indexEmissive), indexMetallic(source.indexMetallic), indexRoughness(source.indexRoughness),
      indexMesh(source.indexMesh), indexMaterialGraph(source.indexMaterialGraph), castShadows(source.castShadows),
      colorEmissive(source.colorEmissive), opacity(source.opacity), tiling(source.tiling), offset(source.offset) {}

VulkanRenderer::~VulkanRenderer() {
    VulkanSlotRegistries::Renderers.Release(slot);
    slot = -1;
}

void VulkanRenderer::OnLoad() {
    RegisterWithRenderer();
}

void VulkanRenderer::OnInstantiate() {
    RegisterWithRenderer();
}

void VulkanRenderer::RegisterWithRenderer() {
    // The check lets OnLoad and OnInstantiate both run on one object without taking a second slot.
    if (slot < 0) {
        slot = VulkanSlotRegistries::RegisterRenderer(this);
    }
}

void VulkanRenderer::StartFade(float target, float seconds) {
    fadeActive = true;
    // Starting from the present opacity means a fade that interrupts another continues without a
    // jump.
    fadeStart = opacity;
    fadeTarget = target;
    fadeDuration = seconds;
    fadeRemaining = seconds;
}

void VulkanRenderer::OnUpdate() {
    if (!fadeActive) {
        return;
    }
    // For a fade from 1 to 0 over 2 seconds, after 0.5 seconds 1.5 remain, so t is 0.75 and the
    // opacity is 0.75.
    fadeRemaining -= DeltaTime * TimeScale;
    // A fade of no length lands on its target at once instead of dividing by zero.
    const float t = fadeDuration > 0.0f ? fadeRemaining / fadeDuration : 0.0f;
    // Not clamped: the last step, where remaining is slightly negative, lands a little past the target.
    opacity = (1.0f - t) * fadeTarget + t * fadeStart;
    if (fadeRemaining <= 0.0f) {
        fadeActive = false;
    }
}

void VulkanRenderer::OnEditorUpdate() {
    if (!reconstruct) {
        return;
    }
    // Cleared before the mesh is checked, so a request with no valid mesh is used up as well.
    reconstruct = false;
    const uint32_t mesh = indexMesh.meshIndex;
    // An unset mesh index (kNone) is the largest 32-bit value, so this range check rejects it too.
    if (mesh < static_cast<uint32_t>(VulkanMesh::kSlotCount)) {
        MeshSlots[mesh].CreateBoneObjects(GetTransform());
    }
}
