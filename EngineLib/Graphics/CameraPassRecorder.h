#pragma once
#include "EngineLib/Core/Color.h"
#include "EngineLib/Graphics/CameraPassDraw.h"
#include "EngineLib/Graphics/CameraSlot.h"
#include "EngineLib/Graphics/DirectionalShadowRecord.h"
#include "EngineLib/Graphics/PassInputs.h"

#include <vulkan/vulkan.h>

#include <array>
#include <cstdint>
#include <vector>

struct SpotLightRecord;

// Records the camera passes of one frame for one swap-chain image from the records the gather filled: every valid
// camera slot in slot order, each into its own targets, with the passes, framebuffers, pipelines and frame sets the
// frame hands it. The three routines fill the three camera command buffers
// of the image; the caller begins and ends each buffer.
//   - RecordCameraPasses: the shadow maps of the directional light and of every spot light (plain ones first, then
//     those with god rays), the G-buffer with the visible mesh groups, and the lighting-load pass.
//   - RecordBlurPasses: the two glow blur passes and the two SSAO passes (drawn only while SSAO is on).
//   - RecordLightingPasses: the lighting pass: point lights, spot lights, god-ray spot lights, the deferred ambient
//     and directional light, and the skybox where the camera clears with it.
class CameraPassRecorder {
public:
    static constexpr float kDirectionalShadowSide = 4096.0f;
    static constexpr float kSpotShadowSide = 256.0f;
    // The depth bias of the shadow passes.
    static constexpr float kShadowBiasConstant = 1.25f;
    static constexpr float kShadowBiasSlope = 1.75f;

    // One shadow pass of a camera's sequence: the map's framebuffer, the side of the square of the map it is begun
    // over (and so cleared), and the gathered light whose casters are drawn into it: at most one of the two, none
    // when the light casts no shadows or no light was gathered for the map.
    struct ShadowPass {
        VkFramebuffer framebuffer = VK_NULL_HANDLE;
        uint32_t side = 0;
        const DirectionalShadowRecord *directional = nullptr;
        const SpotLightRecord *spot = nullptr;
        bool directionalMap = false; // the directional light's map, else a spot light's
    };
    // The shadow passes the gathered records ask for, in recording order: the directional light's map, then the
    // spot lights' maps (the plain lights first, then those with god rays).
    static std::vector<ShadowPass> ShadowPasses();

    explicit CameraPassRecorder(const PassInputs &inputs)
        : inputs_(inputs), imageIndex_(inputs.imageIndex), extent_(inputs.extent) {}

    void RecordCameraPasses(VkCommandBuffer commandBuffer) const;
    void RecordBlurPasses(VkCommandBuffer commandBuffer) const;
    void RecordLightingPasses(VkCommandBuffer commandBuffer) const;

    // The five clear values of the G-buffer pass for a camera's clear colour: T0 (blue, green, -1000, -1), whose
    // negative w marks "no geometry", T1 and T2 (blue, green, red, alpha), T3 zero, depth 1 with stencil 0.
    static std::array<VkClearValue, 5> GBufferClearValues(const Color &clear);
    // The lighting target's clear value: (blue, green, red, alpha) of the clear colour.
    static VkClearValue LightingClearValue(const Color &clear);
    // The lighting pass's scissor: the camera's scissor rectangle (fractions of the extent) in pixels, each value
    // truncated; kept inside the extent, so a rectangle reaching outside it is cut at its edges.
    static VkRect2D LightingScissor(const CameraSlot &camera, VkExtent2D extent);
    // The viewport of the half-size blur and SSAO passes: the exact halves of the extent (800.5 for a width of 1601),
    // while their render areas and scissors are the truncated halves.
    static VkViewport HalfViewport(VkExtent2D extent);

private:
    void RecordShadowPasses(VkCommandBuffer commandBuffer, VkDescriptorSet frameSet) const;
    void RecordGBufferPass(VkCommandBuffer commandBuffer, uint32_t slot, VkDescriptorSet frameSet) const;
    void DrawShadowCasters(VkCommandBuffer commandBuffer) const;

    // The further draws of the passes (CameraPassRecorderEffects.cpp).
    // G-buffer pass: every gathered line renderer.
    void RecordLineDraws(VkCommandBuffer commandBuffer, int32_t slot, VkDescriptorSet frameSet) const;
    // Lighting-load pass: the glow list's sprites and texts in order, then the glow particles.
    void RecordGlowDraws(VkCommandBuffer commandBuffer, const CameraSlot &camera, int32_t slot,
                         VkDescriptorSet frameSet) const;
    // The two blur passes and the two SSAO passes of one camera slot.
    void RecordBlurAndOcclusion(VkCommandBuffer commandBuffer, uint32_t slot) const;
    // Lighting pass, after the deferred light: fog, then the emissive target with its glow.
    void RecordFogAndEmissive(VkCommandBuffer commandBuffer, const CameraSlot &camera, int32_t slot,
                              VkDescriptorSet frameSet, const VkRect2D &scissor) const;
    // Lighting pass, after the skybox: scene particles, trails, the scene list's sprites and texts, the gizmo
    // lines and every font's batch of texts.
    void RecordForwardDraws(VkCommandBuffer commandBuffer, const CameraSlot &camera, int32_t slot,
                            VkDescriptorSet frameSet, const VkRect2D &scissor) const;
    void DrawParticles(VkCommandBuffer commandBuffer, bool glow, int32_t slot, VkDescriptorSet frameSet,
                       const VkRect2D &scissor) const;
    void DrawSpritesAndTexts(VkCommandBuffer commandBuffer, bool glow, const CameraSlot &camera, int32_t slot,
                             VkDescriptorSet frameSet, const VkRect2D &scissor) const;

    // A table pipeline of the inputs with its variant.
    camera_pass::BoundPipeline Pipeline(PipelineId id, uint32_t variant = 0) const {
        return {&inputs_.Pipeline(id), variant};
    }

    PassInputs inputs_;
    uint32_t imageIndex_;
    VkExtent2D extent_;
};
