/*
 * Ties a point light's life to a renderer slot: loading or instantiating takes one, and
 * destruction gives it back. Both entry points share one registration, with slotIndex_ recording
 * what is held.
 */
#include "EngineLib/Graphics/PointLight.h"

#include "EngineLib/Graphics/Gizmo.h"
#include "EngineLib/Graphics/VulkanSlotRegistries.h"
#include "EngineLib/Objects/ComponentType.h"
#include "EngineLib/Objects/Transform.h"

// clang-format off
PROPERTY_TABLE(PointLight,
    PROPERTY_BASE(Light),
    PROPERTY(range));
// clang-format on

COMPONENT_REGISTRY_ENTRY(PointLight)

PointLight::PointLight() = default;

PointLight::PointLight(const PointLight &source) : Light(source), range(source.range) {}

PointLight::~PointLight() {
    VulkanSlotRegistries::PointLights.Release(slotIndex_);
    slotIndex_ = -1;
}

void PointLight::OnLoad() {
    RegisterWithRenderer();
}

void PointLight::OnInstantiate() {
    RegisterWithRenderer();
}

// The check lets both hooks run on one light: a second registration would overwrite slotIndex_ and
// lose the first slot.
void PointLight::RegisterWithRenderer() {
    if (slotIndex_ < 0) {
        slotIndex_ = VulkanSlotRegistries::RegisterPointLight(this);
    }
}

void PointLight::DrawGizmo() {
    if (Transform *transform = GetTransform()) {
        Gizmo::DrawSphere(transform->GetPosition(), 2.0f * range, Color(1.0f, 1.0f, 0.0f, 1.0f));
    }
}
