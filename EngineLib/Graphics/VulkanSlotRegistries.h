#pragma once
#include "EngineLib/Graphics/ShadowTarget.h"
#include "EngineLib/Graphics/SlotRegistry.h"

#include <array>
#include <cstdint>

class VulkanRenderer;
class ParticleSystem;
class SpriteRenderer;
class FontRenderer;
class PointLight;
class DirectionalLight;
class SpotLight;
class VulkanCamera;
class TrailRenderer;
class LineRenderer;

// The ten registries in which render components, lights and cameras take their slots, and the shadow maps of the
// light slots. VulkanCore names them; start-up fills them, and the components register in their load operations
// and give their slots back in their destructors.
class VulkanSlotRegistries {
public:
    static constexpr uint32_t kDirectionalShadowSide = 4096;
    static constexpr uint32_t kSpotShadowSide = 256;

    static inline SlotRegistry<VulkanRenderer, 2048> Renderers;
    static inline SlotRegistry<ParticleSystem, 256> ParticleSystems;
    static inline SlotRegistry<SpriteRenderer, 256> SpriteRenderers;
    static inline SlotRegistry<FontRenderer, 256> FontRenderers;
    static inline SlotRegistry<PointLight, 128> PointLights;
    static inline SlotRegistry<DirectionalLight, 1> DirectionalLights;
    static inline SlotRegistry<SpotLight, 128> SpotLights;
    static inline SlotRegistry<VulkanCamera, 4> Cameras;
    static inline SlotRegistry<TrailRenderer, 256> TrailRenderers;
    static inline SlotRegistry<LineRenderer, 256> LineRenderers;

    // Set once the renderer's graphics resources exist (VulkanCore::GraphicsResourcesCreated): from then on a
    // particle system gets its instance buffer, and a line or trail renderer its vertex buffer, when it registers.
    static inline bool GraphicsResourcesCreated = false;

    static inline std::array<ShadowTarget, 1> DirectionalShadowTargets;
    static inline std::array<ShadowTarget, 128> SpotShadowTargets;

    // Fills the free queues of all ten, in the start-up order.
    static void FillAll();
    // Empties all ten (the shadow targets are destroyed separately), so that a later start-up fills them afresh.
    static void ClearAll();
    static void DestroyShadowTargets();

    static int32_t RegisterRenderer(VulkanRenderer *renderer);
    // Creates the system's instance buffer at once when the graphics resources exist.
    static int32_t RegisterParticleSystem(ParticleSystem *system);
    static int32_t RegisterSpriteRenderer(SpriteRenderer *renderer);
    static int32_t RegisterFontRenderer(FontRenderer *renderer);
    static int32_t RegisterPointLight(PointLight *light);
    // Lights with shadows wait for the device first, make the slot's shadow map when it has none and ask for a
    // rebuild.
    static int32_t RegisterDirectionalLight(DirectionalLight *light);
    static int32_t RegisterSpotLight(SpotLight *light);
    // The camera waits in the pending queue until the next rebuild places it; a rebuild is asked for.
    static int32_t RegisterCamera(VulkanCamera *camera);
    // Once the graphics resources exist, a registered line or trail renderer makes its vertex buffer at once.
    static int32_t RegisterTrailRenderer(TrailRenderer *renderer);
    static int32_t RegisterLineRenderer(LineRenderer *renderer);

    // Places the pending cameras in the camera table (the rebuild does this before it builds).
    static void PlacePendingCameras();
};
