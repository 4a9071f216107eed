/*
 * Keeps a directional light entered in the renderer's single directional slot from loading or
 * instantiation until destruction, and draws its gizmo arrow.
 */
#include "EngineLib/Graphics/DirectionalLight.h"

#include "EngineLib/Graphics/Gizmo.h"
#include "EngineLib/Graphics/VulkanSlotRegistries.h"
#include "EngineLib/Objects/ComponentType.h"
#include "EngineLib/Objects/Transform.h"

// clang-format off
PROPERTY_TABLE(DirectionalLight,
    PROPERTY_BASE(Light));
// clang-format on

COMPONENT_REGISTRY_ENTRY(DirectionalLight)

DirectionalLight::DirectionalLight() = default;

DirectionalLight::DirectionalLight(const DirectionalLight &source) : Light(source) {}

DirectionalLight::~DirectionalLight() {
    // With one slot in the registry, 0 is the index a registered light holds; a light refused at
    // registration holds -1 and must not release the other light's slot.
    if (slotIndex_ == 0) {
        VulkanSlotRegistries::DirectionalLights.Release(slotIndex_);
    }
    slotIndex_ = -1;
}

void DirectionalLight::OnLoad() {
    RegisterWithRenderer();
}

void DirectionalLight::OnInstantiate() {
    RegisterWithRenderer();
}

void DirectionalLight::RegisterWithRenderer() {
    // Keeps a light that already has its slot from asking for another when both load and
    // instantiate run.
    if (slotIndex_ < 0) {
        slotIndex_ = VulkanSlotRegistries::RegisterDirectionalLight(this);
    }
}

void DirectionalLight::DrawGizmo() {
    if (Transform *transform = GetTransform()) {
        Gizmo::DrawArrow(transform->GetPosition(), transform->GetForward());
    }
}
