#pragma once
#include "EngineLib/Core/Color.h"
#include "EngineLib/Graphics/Vertex.h"
#include "EngineLib/Graphics/VulkanBuffer.h"
#include "EngineLib/Graphics/VulkanImage.h"
#include "EngineLib/Graphics/VulkanPipeline.h"
#include "EngineLib/Graphics/VulkanPipelineTable.h"
#include "EngineLib/Objects/StaticAsset.h"

#include <vulkan/vulkan.h>

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

// The metrics of one glyph in font units (a horizontal unit is 1/6400 and a vertical unit 1/3600 of the text
// size): the bitmap's size, its left edge from the pen, its top edge above the baseline, and the pen's advance.
struct GlyphMetrics {
    float width = 0.0f;
    float height = 0.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    float advance = 0.0f;
};
static_assert(sizeof(GlyphMetrics) == 20, "five floats");

// The picture of one glyph as read from its file: width x height texels of (255, 255, 255, alpha), rows top to
// bottom. A glyph without pixels is a single texel (48, 0, 0, 255), the value of the single-pixel image.
struct GlyphImage {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba;
};

// One text laid out into a font's arrays for this frame.
struct TextDrawRecord {
    // The text's matrix as the caller delivered it (already transposed).
    float transform[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    uint8_t isBillboard = 0;
    uint8_t isScreenSpace = 0;
    uint8_t isEmissive = 0;
    // 1 when built; cleared once the text has been drawn on its own.
    uint8_t drawPending = 0;
};

// What a text's owner (a font renderer, the debug text) hands to BuildText. The font reads the transform, colour,
// text, size, line spacing and the three flags; the font slot and the sorting order are its users'.
struct TextDrawRequest {
    float transform[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    Color colour;
    std::string text;
    // A word the font does not read.
    uint32_t reserved = 0;
    float fontSize = 0.0f;
    float lineSpacing = 0.0f;
    uint8_t isBillboard = 0;
    uint8_t isScreenSpace = 0;
    uint8_t isEmissive = 0;
    uint32_t fontIndex = 0;
    int32_t sortingOrder = 0;
};

// The font push-constant block (vertex stage, offset 0).
struct FontPushConstants {
    float transform[16];
    uint32_t value;
    uint32_t isScreenSpace;
    uint32_t isBillboard;
};
static_assert(sizeof(FontPushConstants) == 76, "the font push block is 76 bytes");

// A bitmap font read from a ".cft" glyph table: metrics and an alpha bitmap for each of the characters 32 to 127.
// The 96 glyph pictures go to the GPU as one 2D array image of 96 layers (glyph g in layer g, one empty texel of
// margin at the top and left), with a small uniform of per-glyph uv scale and offset; the shader picks the glyph
// by its layer coordinate. Each frame texts are laid out into fixed arrays of 8192 vertices and indices, copied
// into the acquired image's buffers before the passes draw them.
class VulkanFont : public StaticAsset {
public:
    static constexpr int32_t kSlotCount = 16;
    static constexpr uint32_t kGlyphCount = 96;
    static constexpr uint32_t kFirstCharacter = 32;
    static constexpr uint32_t kMaxVertices = 8192;
    static constexpr uint32_t kMaxIndices = 8192;
    // The largest glyph side the reader accepts, in pixels: every glyph's layer is as big as the biggest glyph.
    static constexpr uint32_t kMaxGlyphSide = 256;
    static constexpr float kHorizontalUnit = 1.0f / 6400.0f;
    static constexpr float kVerticalUnit = 1.0f / 3600.0f;

    std::array<GlyphMetrics, kGlyphCount> glyphs{};
    std::array<GlyphImage, kGlyphCount> glyphImages{};
    // The 96 glyphs as layers of one image, and their uv scales and offsets (96 vec4).
    VulkanImage glyphArray;
    VulkanBuffer glyphScales;
    int32_t slotIndex = -1;
    std::string filePath;
    bool buffersReady = false;
    // Per swap-chain image: the buffers the frame's arrays are copied into, kept mapped (VulkanBuffer::mapped).
    std::vector<VulkanBuffer> vertexBuffers;
    std::vector<VulkanBuffer> indexBuffers;
    std::vector<Vertex> vertices = std::vector<Vertex>(kMaxVertices);
    std::vector<uint32_t> indices = std::vector<uint32_t>(kMaxIndices, 0);
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    // Per swap-chain image.
    std::vector<VkDescriptorSet> descriptorSets;
    std::vector<std::vector<TextDrawRecord>> frameDrawLists;
    // The texts built since the last upload.
    std::vector<TextDrawRecord> drawList;

    VulkanFont();

    // Reads a ".cft" file into this font and, with a device, makes its glyph image (and its descriptor sets when
    // the pool exists). A refused path, a missing file or a damaged table leaves the font without a slot.
    void Load(int32_t slot, const std::string &path);
    // Reads the glyph table from the file's bytes into glyphs and glyphImages. A glyph block cut short by the end
    // of the file, or a header with sizes no glyph can have, ends the read: false with the reason in message.
    // Headers of characters outside 32 to 127 are skipped with their pixels.
    bool ReadGlyphTable(const std::vector<uint8_t> &bytes, std::string &message);
    // Lays a text out into the arrays: the index of its record in drawList, or -1 when it does not fit.
    int32_t BuildText(const TextDrawRequest &request);
    // This font's descriptor sets (one per swap-chain image) and, the first time, its per-image buffers.
    void CreateDescriptorSets();
    // Draws every pending, non-emissive text of the image's frame list.
    void DrawAll(uint32_t imageIndex, uint32_t value, VkCommandBuffer commandBuffer, VkPipelineLayout layout);
    // Draws one text of the image's frame list when its emissive flag matches the variant (1 emissive), and marks
    // it drawn.
    void DrawOne(uint32_t imageIndex, uint32_t value, VkCommandBuffer commandBuffer, VkPipelineLayout layout,
                 uint32_t recordIndex, uint32_t variant);
    // Destroys the glyph image, the glyph scales and every per-image buffer.
    void FreeResources();

    // The font pipeline's settings: its shaders, push range, culling and depth writes, the font set layout; built
    // for the lighting pass (variant 0, no depth test) and the lighting-load pass (variant 1, depth test).
    static PipelineRow Row();
    // The free-slot queue, the set layout, the sampler, both pipeline variants (one per pass: the first without,
    // the second with the depth test) and the "None" font.
    static void InitPipeline(const std::vector<VkRenderPass> &passes);
    // A new pool sized for the swap chain's images, every font's sets, and both pipeline variants rebuilt.
    static void CreateDescriptorPool(VkExtent2D extent, const std::vector<VkRenderPass> &passes);
    static bool LoadMegaFont(const std::string &path);
    static void SaveMegaFont(const std::string &path);
    // Binds the font pipeline's variant and draws one text of a font slot.
    static void DrawRecord(uint32_t imageIndex, uint32_t value, VkCommandBuffer commandBuffer, uint32_t recordIndex,
                           uint32_t fontSlot, uint32_t variant);
    // Before the passes are recorded: every loaded font's arrays go into the image's buffers and its drawList
    // becomes the image's frame list.
    static void UploadFrame(uint32_t imageIndex);
    // After the frame: the image's frame lists are emptied and the arrays start again.
    static void ResetFrame(uint32_t imageIndex);
    // A frame that is not drawn: the texts built for it are dropped.
    static void DiscardFrame();
    // Every font slot's resources (the slots are emptied), then the sampler, pool, set layout and pipeline.
    static void DestroyAll();

    // The camera uniform buffer of each swap-chain image, which binding 0 of the font sets points to.
    static inline std::vector<VkBuffer> CameraUniformBuffers;
};

inline std::vector<VulkanFont> FontSlots(VulkanFont::kSlotCount);
inline VulkanFont NoneFont;
inline VulkanPipeline FontPipeline;
inline std::deque<int32_t> FontFreeSlots;
inline VkDescriptorSetLayout FontDescriptorSetLayout = VK_NULL_HANDLE;
inline VkSampler FontSampler = VK_NULL_HANDLE;
inline VkDescriptorPool FontDescriptorPool = VK_NULL_HANDLE;
inline std::string MegaFontPath;
