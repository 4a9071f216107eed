/*
 * Gives render components, lights and cameras their slot numbers by passing each registration to
 * the matching registry with its own overflow message. Some kinds need more than a slot: particle
 * systems, trails and lines build a GPU buffer on registering once GraphicsResourcesCreated is
 * set, lights with shadows get a shadow map, and cameras stay queued until PlacePendingCameras
 * runs. Shadow lights and cameras also set VulkanScreen::RebuildRequested. A negative slot means
 * the registration failed, and the buffer, shadow map and rebuild request are then skipped.
 */
#include "EngineLib/Graphics/VulkanSlotRegistries.h"

#include "EngineLib/Graphics/LineRenderer.h"
#include "EngineLib/Graphics/ParticleSystem.h"
#include "EngineLib/Graphics/TrailRenderer.h"
#include "EngineLib/Graphics/VulkanCamera.h"
#include "EngineLib/Graphics/VulkanDevice.h"
#include "EngineLib/Graphics/VulkanRenderPassTable.h"
#include "EngineLib/Graphics/VulkanScreen.h"

namespace {

// Lights with shadow maps: the device is idle before anything else, also when the registry turns out to be full.
template <class Registry, class Light, size_t Count>
int32_t RegisterShadowLight(Registry &registry, Light *light, const char *fullMessage,
                            std::array<ShadowTarget, Count> &targets, uint32_t side) {
    // The wait needs a valid device handle, so a light that registers before the device exists
    // skips it.
    if (VulkanDevice::Device != VK_NULL_HANDLE) {
        vkDeviceWaitIdle(VulkanDevice::Device);
    }
    const int32_t slot = registry.Register(light, fullMessage);
    if (slot < 0) {
        return -1;
    }
    // Slot and shadow map share an index, unchecked here, so each target array must be as long as
    // its registry: 1 for directional lights, 128 for spot lights.
    ShadowTarget &target = targets[static_cast<size_t>(slot)];
    // A map left from an earlier use of the slot is kept. Without a device none is made, yet the
    // light still gets its slot.
    if (!target.Exists() && VulkanDevice::Device != VK_NULL_HANDLE) {
        target.Create(side, VulkanRenderPassTable::Pass(RenderPassId::Shadow));
    }
    VulkanScreen::RebuildRequested = true;
    return slot;
}

} // namespace

void VulkanSlotRegistries::FillAll() {
    Renderers.Fill();
    ParticleSystems.Fill();
    SpriteRenderers.Fill();
    FontRenderers.Fill();
    PointLights.Fill();
    DirectionalLights.Fill();
    SpotLights.Fill();
    Cameras.Fill();
    TrailRenderers.Fill();
    LineRenderers.Fill();
}

void VulkanSlotRegistries::ClearAll() {
    Renderers.Clear();
    ParticleSystems.Clear();
    SpriteRenderers.Clear();
    FontRenderers.Clear();
    PointLights.Clear();
    DirectionalLights.Clear();
    SpotLights.Clear();
    Cameras.Clear();
    TrailRenderers.Clear();
    LineRenderers.Clear();
}

// Must run while the device still exists. The registries are untouched, so registered lights keep
// their slots.
void VulkanSlotRegistries::DestroyShadowTargets() {
    for (ShadowTarget &target : DirectionalShadowTargets) {
        target.Destroy();
    }
    for (ShadowTarget &target : SpotShadowTargets) {
        target.Destroy();
    }
}

int32_t VulkanSlotRegistries::RegisterRenderer(VulkanRenderer *renderer) {
    return Renderers.Register(renderer, "Too many renderers!");
}

int32_t VulkanSlotRegistries::RegisterParticleSystem(ParticleSystem *system) {
    const int32_t slot = ParticleSystems.Register(system, "Too many particle systems!");
    // A system registered before the flag is set gets only its slot here, and nothing in this
    // method returns to it later.
    if (slot >= 0 && GraphicsResourcesCreated) {
        system->CreateInstanceBuffer();
    }
    return slot;
}

int32_t VulkanSlotRegistries::RegisterSpriteRenderer(SpriteRenderer *renderer) {
    return SpriteRenderers.Register(renderer, "Too many sprite renderers!");
}

int32_t VulkanSlotRegistries::RegisterFontRenderer(FontRenderer *renderer) {
    return FontRenderers.Register(renderer, "Too many font renderers!");
}

int32_t VulkanSlotRegistries::RegisterPointLight(PointLight *light) {
    return PointLights.Register(light, "Too many point lights!");
}

int32_t VulkanSlotRegistries::RegisterDirectionalLight(DirectionalLight *light) {
    return RegisterShadowLight(DirectionalLights, light, "Too many directional lights!", DirectionalShadowTargets,
                               kDirectionalShadowSide);
}

int32_t VulkanSlotRegistries::RegisterSpotLight(SpotLight *light) {
    return RegisterShadowLight(SpotLights, light, "Too many spot lights!", SpotShadowTargets, kSpotShadowSide);
}

int32_t VulkanSlotRegistries::RegisterCamera(VulkanCamera *camera) {
    const int32_t slot = Cameras.RegisterPending(camera, "Too many cameras!");
    if (slot >= 0) {
        VulkanScreen::RebuildRequested = true;
    }
    return slot;
}

int32_t VulkanSlotRegistries::RegisterTrailRenderer(TrailRenderer *renderer) {
    const int32_t slot = TrailRenderers.Register(renderer, "Too many trail renderers!");
    if (slot >= 0 && GraphicsResourcesCreated) {
        renderer->CreateVertexBuffer();
    }
    return slot;
}

int32_t VulkanSlotRegistries::RegisterLineRenderer(LineRenderer *renderer) {
    const int32_t slot = LineRenderers.Register(renderer, "Too many line renderers!");
    if (slot >= 0 && GraphicsResourcesCreated) {
        renderer->CreateVertexBuffer();
    }
    return slot;
}

void VulkanSlotRegistries::PlacePendingCameras() {
    // The lambda tells the registry which place a camera takes by reading the camera's own slot
    // member.
    Cameras.PlacePending([](const VulkanCamera *camera) { return camera->slot; });
}
