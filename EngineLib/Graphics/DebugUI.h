#pragma once
#include "EngineLib/Graphics/VulkanBuffer.h"
#include "EngineLib/Graphics/VulkanImage.h"
#include "EngineLib/Graphics/VulkanPipelineTable.h"

#include <vulkan/vulkan.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

struct ImGuiContext;
struct ImGuiStyle;

// The renderer's side of the overlay library: its context and style, its font atlas as a texture, and a pipeline
// of the on-screen pass for its draw lists, fed with the mouse each frame. The engine builds no overlay frame of
// its own, so the draw data stays invalid and nothing is drawn; the resources are made at start-up anyway and the
// set renewed at every rebuild. The overlay's set holds one texture, the atlas: every texture id maps to it.
class DebugUI {
public:
    // The vertex and index buffers of one swap-chain image, mapped whole, and the counts they were made for.
    struct ImageBuffers {
        VulkanBuffer vertices;
        void *mappedVertices = nullptr;
        VulkanBuffer indices;
        void *mappedIndices = nullptr;
        int32_t vertexCount = 0;
        int32_t indexCount = 0;
    };

    struct VertexPush {
        float scale[2];
        float translate[2];
    };
    struct FragmentPush {
        int32_t textureIndex;
        float inverseGamma;
    };

    static inline ImGuiContext *Context = nullptr;
    static inline VulkanImage FontTexture;
    static inline VkSampler Sampler = VK_NULL_HANDLE;
    static inline VkDescriptorSetLayout SetLayout = VK_NULL_HANDLE;
    static inline VkDescriptorPool Pool = VK_NULL_HANDLE;
    static inline VkDescriptorSet Set = VK_NULL_HANDLE;
    static inline VkPipelineCache PipelineCache = VK_NULL_HANDLE;
    static inline VkPipelineLayout PipelineLayout = VK_NULL_HANDLE;
    static inline VkPipeline Pipeline = VK_NULL_HANDLE;
    static inline std::vector<ImageBuffers> Buffers;
    // Texture id to the overlay's texture element; the atlas's id is entered with 0, and an id looked up is entered
    // with 0 too.
    static inline std::unordered_map<uint64_t, int32_t> TextureIndices;

    // The context (made once), the style, the display size (width x height at a framebuffer scale of 1), one buffer
    // record per swap-chain image, then CreateResources.
    static void Init(uint32_t width, uint32_t height, uint32_t imageCount);
    // The atlas upload, then sampler, pool, set layout, set, pipeline cache, pipeline layout and pipeline, each
    // only when the one before was made; a failure prints one line.
    static void CreateResources();
    // A new pool and set, written with the atlas (after the swap chain is rebuilt).
    static void CreateDescriptors();
    // The mouse into the library, then the image's buffers sized and filled from the draw data; stops when there is
    // no valid draw data or it has no vertices or indices.
    static void UpdateBuffers(uint32_t imageIndex);
    // Records the draw data into the on-screen pass begun on the command buffer.
    static void RecordDraw(VkCommandBuffer *commandBuffer, uint32_t imageIndex);
    // The window's new size as the library's display size.
    static void SetDisplaySize(int32_t width, int32_t height);
    // Everything made, the context last (shut-down).
    static void Destroy();

    // The style values of the overlay on a style record.
    static void ApplyStyle(ImGuiStyle &style);
    // 1 / the gamma-correction setting, 1 / 2.2 for a setting of 0.
    static float InverseGamma(float gammaCorrection);
    // The texture element of a texture id (entering unknown ids with 0).
    static int32_t TextureIndex(uint64_t textureId);
    // The overlay pipeline's shaders, pass, vertex input, push ranges and layout.
    static PipelineRow Row();
};
