#pragma once
#include <vulkan/vulkan.h>

#include <array>
#include <cstdint>
#include <vector>

// The renderer's eight render passes.
enum class RenderPassId : uint32_t { Shadow, Onscreen, Lighting, GBuffer, Material, LightingLoad, Blur, SSAO, Count };

// The pair of external dependencies a pass gets.
enum class DependencySet { Colour, Depth };

// One attachment of a pass. A colour attachment of format VK_FORMAT_UNDEFINED takes the swap-chain format; a depth
// attachment always takes the device's depth format.
struct AttachmentRow {
    bool depth;
    VkFormat format;
    VkAttachmentLoadOp load;
    VkImageLayout initialLayout;
    VkImageLayout finalLayout;
};

struct RenderPassRow {
    RenderPassId id;
    const char *name;
    std::vector<AttachmentRow> attachments;
    DependencySet dependencies;

    uint32_t ColourAttachmentCount() const;
    bool HasDepth() const;
};

// The render passes as data: one subpass with every attachment, stores on every attachment, two by-region
// dependencies. Rows are in creation order.
class VulkanRenderPassTable {
public:
    static const std::vector<RenderPassRow> &Rows();
    // The order in which shut-down destroys them.
    static const std::vector<RenderPassId> &DestroyOrder();
    // The row of a pass; null for an id the table does not hold.
    static const RenderPassRow *Find(RenderPassId id);
    // The colour attachment formats of a pass with the swap-chain format filled in.
    static std::vector<VkFormat> ColourFormats(const RenderPassRow &row, VkFormat screenFormat);
    // The subpass dependencies of a row.
    static std::vector<VkSubpassDependency> Dependencies(const RenderPassRow &row);
    // Creates the pass on the device; a failure raises std::runtime_error "Failed to create render pass!".
    static VkRenderPass Create(const RenderPassRow &row, VkFormat screenFormat, VkFormat depthFormat);

    using Handles = std::array<VkRenderPass, static_cast<size_t>(RenderPassId::Count)>;
    // The renderer's passes made from the rows, by id; null before start-up and after shut-down.
    static inline Handles Passes{};
    static constexpr VkRenderPass &Pass(RenderPassId id) { return Passes[static_cast<size_t>(id)]; }
};
