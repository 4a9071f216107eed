/*
 * Describes the render passes as rows of attachments plus a dependency choice, and turns such a
 * row into a Vulkan render pass. Create walks a row's attachments in order, fills in the screen
 * and depth formats that are known only at run time, sorts the attachments into the colour and
 * depth references of one subpass, and takes the external dependencies from Dependencies. The rows
 * are built on the first call of Rows and stay constant, so the pointers that Find returns remain
 * valid while the program runs. The device must exist before Create is called, and the caller owns
 * the handle it returns.
 */
#include "EngineLib/Graphics/VulkanRenderPassTable.h"

#include "EngineLib/Graphics/VulkanDevice.h"

#include <array>
#include <stdexcept>

namespace {

constexpr VkImageLayout kUndefined = VK_IMAGE_LAYOUT_UNDEFINED;
constexpr VkImageLayout kShaderRead = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
constexpr VkImageLayout kDepthAttachment = VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL;
constexpr VkAttachmentLoadOp kClear = VK_ATTACHMENT_LOAD_OP_CLEAR;
constexpr VkAttachmentLoadOp kLoad = VK_ATTACHMENT_LOAD_OP_LOAD;
// A colour attachment in the swap-chain format.
constexpr VkFormat kScreen = VK_FORMAT_UNDEFINED;

// The defaults suit a target that is redrawn from nothing and then sampled by a later pass. A row
// that passes kLoad must also pass a real initial layout, as the lighting-load row does, because a
// transition from the undefined layout may discard the pixels the load is meant to keep.
AttachmentRow Colour(VkFormat format, VkAttachmentLoadOp load = kClear, VkImageLayout initial = kUndefined,
                     VkImageLayout final = kShaderRead) {
    return {false, format, load, initial, final};
}

// The format left undefined has the same value as kScreen, so code that reads a row has to test
// the depth flag before it looks at the format.
AttachmentRow Depth(VkAttachmentLoadOp load, VkImageLayout initial, VkImageLayout final) {
    return {true, VK_FORMAT_UNDEFINED, load, initial, final};
}

} // namespace

uint32_t RenderPassRow::ColourAttachmentCount() const {
    uint32_t count = 0;
    for (const AttachmentRow &attachment : attachments) {
        count += attachment.depth ? 0 : 1;
    }
    return count;
}

// Compares the colour count with the total: the G-buffer row has 4 colour attachments of 5, so it
// has depth, while the material row has 5 of 5 and has none.
bool RenderPassRow::HasDepth() const {
    return ColourAttachmentCount() != attachments.size();
}

const std::vector<RenderPassRow> &VulkanRenderPassTable::Rows() {
    // An attachment's position in its row becomes its index in the render pass, so framebuffer
    // views and clear values must follow the same order. The rows that load depth expect the image
    // to be in the depth attachment layout already, which is the layout the G-buffer row leaves
    // its depth in.
    static const std::vector<RenderPassRow> rows = {
        {RenderPassId::Shadow, "shadow", {Depth(kClear, kUndefined, kShaderRead)}, DependencySet::Depth},
        {RenderPassId::Onscreen,
         "on-screen",
         {Colour(kScreen, kClear, kUndefined, VK_IMAGE_LAYOUT_PRESENT_SRC_KHR),
          Depth(kClear, kUndefined, kDepthAttachment)},
         DependencySet::Colour},
        {RenderPassId::Lighting,
         "lighting",
         {Colour(VK_FORMAT_B8G8R8A8_UNORM), Depth(kLoad, kDepthAttachment, kDepthAttachment)},
         DependencySet::Colour},
        {RenderPassId::GBuffer,
         "G-buffer",
         {Colour(VK_FORMAT_R32G32B32A32_SFLOAT), Colour(VK_FORMAT_R8G8B8A8_SNORM), Colour(VK_FORMAT_B8G8R8A8_SRGB),
          Colour(VK_FORMAT_B8G8R8A8_UNORM), Depth(kClear, kUndefined, kDepthAttachment)},
         DependencySet::Colour},
        {RenderPassId::Material,
         "material composition",
         {Colour(VK_FORMAT_B8G8R8A8_SRGB), Colour(VK_FORMAT_R8G8B8A8_SNORM), Colour(VK_FORMAT_R8G8B8A8_SNORM),
          Colour(VK_FORMAT_R8G8B8A8_SNORM), Colour(VK_FORMAT_R8G8B8A8_SNORM)},
         DependencySet::Colour},
        {RenderPassId::LightingLoad,
         "lighting-load",
         {Colour(VK_FORMAT_B8G8R8A8_UNORM, kLoad, kShaderRead, kShaderRead),
          Depth(kLoad, kDepthAttachment, kDepthAttachment)},
         DependencySet::Colour},
        {RenderPassId::Blur, "blur", {Colour(VK_FORMAT_B8G8R8A8_UNORM)}, DependencySet::Colour},
        {RenderPassId::SSAO, "SSAO", {Colour(VK_FORMAT_B8G8R8A8_UNORM)}, DependencySet::Colour},
    };
    return rows;
}

const std::vector<RenderPassId> &VulkanRenderPassTable::DestroyOrder() {
    // Holds the same eight ids as Rows in another sequence, with LightingLoad moved to the end.
    // Neither list is derived from the other, so a pass added to Rows must be added here too.
    static const std::vector<RenderPassId> order = {
        RenderPassId::Shadow,   RenderPassId::Onscreen, RenderPassId::Lighting, RenderPassId::GBuffer,
        RenderPassId::Material, RenderPassId::Blur,     RenderPassId::SSAO,     RenderPassId::LightingLoad};
    return order;
}

// Searches by id instead of indexing, so the order of the rows does not have to match the order of
// the enum.
const RenderPassRow *VulkanRenderPassTable::Find(RenderPassId id) {
    for (const RenderPassRow &row : Rows()) {
        if (row.id == id) {
            return &row;
        }
    }
    return nullptr;
}

std::vector<VkFormat> VulkanRenderPassTable::ColourFormats(const RenderPassRow &row, VkFormat screenFormat) {
    std::vector<VkFormat> formats;
    for (const AttachmentRow &attachment : row.attachments) {
        if (!attachment.depth) {
            // Depth attachments are skipped, so an index into the result is a colour index. It
            // equals the attachment index only while depth comes last in the row, as it does in
            // the rows above.
            formats.push_back(attachment.format == kScreen ? screenFormat : attachment.format);
        }
    }
    return formats;
}

std::vector<VkSubpassDependency> VulkanRenderPassTable::Dependencies(const RenderPassRow &row) {
    std::array<VkSubpassDependency, 2> dependencies{};
    if (row.dependencies == DependencySet::Colour) {
        // The incoming half: work before the pass (external) comes ahead of subpass 0, the only
        // subpass, at the colour output stage. That is also the stage at which the colour
        // attachments are cleared or loaded.
        dependencies[0] = {VK_SUBPASS_EXTERNAL,
                           0,
                           VK_PIPELINE_STAGE_BOTTOM_OF_PIPE_BIT,
                           VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT,
                           VK_ACCESS_MEMORY_READ_BIT,
                           VK_ACCESS_COLOR_ATTACHMENT_READ_BIT | VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT,
                           VK_DEPENDENCY_BY_REGION_BIT};
        dependencies[1] = {0,
                           VK_SUBPASS_EXTERNAL,
                           VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT,
                           VK_PIPELINE_STAGE_BOTTOM_OF_PIPE_BIT,
                           VK_ACCESS_COLOR_ATTACHMENT_READ_BIT | VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT,
                           VK_ACCESS_MEMORY_READ_BIT,
                           VK_DEPENDENCY_BY_REGION_BIT};
        // Only the incoming half is widened, and the colour bits set above are kept. The material,
        // blur and SSAO rows have no depth and keep the colour masks alone.
        if (row.HasDepth()) {
            // The depth attachment is shared by the frames in flight: its clear or load must wait for the depth
            // tests of the frame before, or the two frames race on it.
            dependencies[0].srcStageMask |= VK_PIPELINE_STAGE_LATE_FRAGMENT_TESTS_BIT;
            dependencies[0].dstStageMask |= VK_PIPELINE_STAGE_EARLY_FRAGMENT_TESTS_BIT;
            dependencies[0].srcAccessMask |= VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT;
            dependencies[0].dstAccessMask |=
                VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_READ_BIT | VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT;
        }
    } else {
        // For a depth map that shaders sample: fragment shader reads from earlier work must finish
        // before this pass starts to overwrite the map.
        dependencies[0] = {VK_SUBPASS_EXTERNAL,
                           0,
                           VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT,
                           VK_PIPELINE_STAGE_EARLY_FRAGMENT_TESTS_BIT,
                           VK_ACCESS_SHADER_READ_BIT,
                           VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT,
                           VK_DEPENDENCY_BY_REGION_BIT};
        // The other direction: depth writes, which end with the late tests, become visible to the
        // fragment shaders that sample the map afterwards.
        dependencies[1] = {0,
                           VK_SUBPASS_EXTERNAL,
                           VK_PIPELINE_STAGE_LATE_FRAGMENT_TESTS_BIT,
                           VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT,
                           VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT,
                           VK_ACCESS_SHADER_READ_BIT,
                           VK_DEPENDENCY_BY_REGION_BIT};
    }
    return {dependencies.begin(), dependencies.end()};
}

VkRenderPass VulkanRenderPassTable::Create(const RenderPassRow &row, VkFormat screenFormat, VkFormat depthFormat) {
    std::vector<VkAttachmentDescription> attachments;
    std::vector<VkAttachmentReference> colourRefs;
    // There is room for one depth reference, so a row may hold at most one depth attachment; a
    // second would replace the first.
    VkAttachmentReference depthRef{};
    for (uint32_t i = 0; i < row.attachments.size(); ++i) {
        const AttachmentRow &plan = row.attachments[i];
        VkAttachmentDescription description{};
        // The depth flag is tested first because a depth row's undefined format would otherwise be
        // taken for the screen format.
        description.format = plan.depth ? depthFormat : plan.format == kScreen ? screenFormat : plan.format;
        description.samples = VK_SAMPLE_COUNT_1_BIT;
        description.loadOp = plan.load;
        description.storeOp = VK_ATTACHMENT_STORE_OP_STORE;
        // Stencil contents are neither loaded nor kept, so no pass can rely on stencil values from
        // an earlier one, even if the depth format has a stencil part.
        description.stencilLoadOp = VK_ATTACHMENT_LOAD_OP_DONT_CARE;
        description.stencilStoreOp = VK_ATTACHMENT_STORE_OP_DONT_CARE;
        description.initialLayout = plan.initialLayout;
        description.finalLayout = plan.finalLayout;
        attachments.push_back(description);
        if (plan.depth) {
            depthRef = {i, kDepthAttachment};
        } else {
            // This is the layout during the subpass. The render pass itself moves the image from
            // its initial layout to this one and then to its final layout.
            colourRefs.push_back({i, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL});
        }
    }

    VkSubpassDescription subpass{};
    subpass.pipelineBindPoint = VK_PIPELINE_BIND_POINT_GRAPHICS;
    subpass.colorAttachmentCount = static_cast<uint32_t>(colourRefs.size());
    subpass.pColorAttachments = colourRefs.data();
    // The shadow row is the opposite case to blur: it has a depth reference and a colour count of
    // 0.
    subpass.pDepthStencilAttachment = row.HasDepth() ? &depthRef : nullptr;

    // Kept in a named local because the create info stores only a pointer to the elements, which
    // must live until vkCreateRenderPass returns. The same holds for the attachment and reference
    // lists.
    const std::vector<VkSubpassDependency> dependencies = Dependencies(row);
    VkRenderPassCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_RENDER_PASS_CREATE_INFO;
    info.attachmentCount = static_cast<uint32_t>(attachments.size());
    info.pAttachments = attachments.data();
    info.subpassCount = 1;
    info.pSubpasses = &subpass;
    info.dependencyCount = static_cast<uint32_t>(dependencies.size());
    info.pDependencies = dependencies.data();
    VkRenderPass pass = VK_NULL_HANDLE;
    if (vkCreateRenderPass(VulkanDevice::Device, &info, nullptr, &pass) != VK_SUCCESS) {
        throw std::runtime_error("Failed to create render pass!");
    }
    return pass;
}
