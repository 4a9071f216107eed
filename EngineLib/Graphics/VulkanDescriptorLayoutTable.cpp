/*
 * Keeps the whole binding model in one constant table and derives from it what Vulkan asks for:
 * the bindings of a set layout, the sizes of a descriptor pool and the load on a shader stage.
 * Rows is the only source; Find picks a row by id, and the deriving methods walk its bindings, so
 * an edit to a row reaches layouts and pools together. A pipeline layout is first turned into an
 * ordered list of set ids by SetsOf, which CountStage can add up and LayoutsOf turns into handles.
 * Create returns a handle without storing it, so LayoutsOf yields real handles only once Layouts
 * has been filled.
 */
#include "EngineLib/Graphics/VulkanDescriptorLayoutTable.h"

#include "EngineLib/Graphics/VulkanDevice.h"

#include <algorithm>
#include <stdexcept>

namespace {

constexpr VkDescriptorType kUniform = VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER;
constexpr VkDescriptorType kStorage = VK_DESCRIPTOR_TYPE_STORAGE_BUFFER;
constexpr VkDescriptorType kImage = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
constexpr VkShaderStageFlags kV = VK_SHADER_STAGE_VERTEX_BIT;
constexpr VkShaderStageFlags kF = VK_SHADER_STAGE_FRAGMENT_BIT;

// Every image row is a single combined image sampler seen by the fragment stage alone; the 0 is
// the byte size, which has no meaning for an image.
DescriptorBindingRow Image(uint32_t binding, const char *content) {
    return {binding, kImage, 1, kF, 0, content};
}

} // namespace

// The values follow the member order of StageDescriptorCounts, so a reordered member would
// silently compare the wrong limits.
StageDescriptorCounts StageDescriptorCounts::Limits(const VkPhysicalDeviceLimits &limits) {
    return {limits.maxPerStageDescriptorSamplers, limits.maxPerStageDescriptorSampledImages,
            limits.maxPerStageDescriptorUniformBuffers, limits.maxPerStageDescriptorStorageBuffers,
            limits.maxPerStageResources};
}

// Each limit is tested on its own, and equality still passes. A stage with 20 samplers fails a
// device that allows 16, however much room its other limits leave.
bool StageDescriptorCounts::Within(const StageDescriptorCounts &limits) const {
    return samplers <= limits.samplers && sampledImages <= limits.sampledImages &&
           uniformBuffers <= limits.uniformBuffers && storageBuffers <= limits.storageBuffers &&
           resources <= limits.resources;
}

// Binding numbers have gaps (the frame set has no 4, 6, 10 or 13), which Vulkan allows; a number
// must match the shader's declaration, while the position in the list is free. The frame set holds
// 14 images, 4 uniform buffers and 1 storage buffer, the draw set 6 images.
const std::vector<DescriptorLayoutRow> &VulkanDescriptorLayoutTable::Rows() {
    static const std::vector<DescriptorLayoutRow> rows = {
        {DescriptorLayoutId::Frame,
         "frame",
         {
             {0, kUniform, 1, kV | kF, 512, "camera uniform of the image"},
             Image(1, "T0 of the camera"),
             Image(2, "T1 of the camera"),
             Image(3, "T2 of the camera"),
             {5, kUniform, 1, kF, 18624, "lights uniform"},
             {7, kUniform, 1, kV | kF, 76, "settings uniform"},
             Image(8, "skybox cube of the camera"),
             {9, kStorage, 1, kV, 262144, "bone matrices"},
             Image(11, "directional shadow map"),
             Image(12, "T9 of the camera"),
             Image(14, "T3 of the camera"),
             Image(15, "T4 of the camera"),
             Image(16, "T5 of the camera"),
             {17, kUniform, 1, kF, 1024, "SSAO kernel"},
             Image(18, "noise texture"),
             Image(19, "T6 of the camera"),
             Image(20, "T7 of the camera"),
             Image(21, "irradiance cube"),
             Image(22, "HDRI cube"),
         }},
        {DescriptorLayoutId::Draw,
         "draw",
         {Image(0, "albedo texture"), Image(1, "normal texture"), Image(2, "emissive texture"),
          Image(3, "metallic texture"), Image(4, "roughness texture"), Image(5, "spot light shadow map")}},
        {DescriptorLayoutId::Preview,
         "preview",
         {Image(0, "texture node 1"),
          Image(1, "texture node 2"),
          Image(2, "texture node 3"),
          Image(3, "texture node 4"),
          Image(4, "texture node 5"),
          Image(5, "texture node 6"),
          Image(6, "texture node 7"),
          Image(7, "texture node 8"),
          {13, kUniform, 1, kF, 4096, "material node records"},
          {14, kUniform, 1, kF, 32, "texture slots of the eight texture bindings"}}},
        {DescriptorLayoutId::Font,
         "font",
         {{0, kUniform, 1, kV, 512, "camera uniform of the image"},
          Image(1, "glyph layers"),
          {2, kUniform, 1, kF, 1536, "glyph scales"}}},
        {DescriptorLayoutId::Overlay, "overlay", {Image(0, "font atlas")}},
    };
    // Built on the first call and kept until the program ends, so the row pointers given out by
    // Find stay valid.
    return rows;
}

// A linear walk, short enough with five rows. An id without a row, such as Count, gives null,
// which callers have to check.
const DescriptorLayoutRow *VulkanDescriptorLayoutTable::Find(DescriptorLayoutId id) {
    for (const DescriptorLayoutRow &row : Rows()) {
        if (row.id == id) {
            return &row;
        }
    }
    return nullptr;
}

// The position in a list is the set number the shaders use: for Scene, Frame is set 0 and Draw is
// set 1. Swapping them would bind the wrong resources.
const std::vector<DescriptorLayoutId> &VulkanDescriptorLayoutTable::SetsOf(PipelineLayoutId layout) {
    static const std::vector<DescriptorLayoutId> scene = {DescriptorLayoutId::Frame, DescriptorLayoutId::Draw};
    static const std::vector<DescriptorLayoutId> preview = {DescriptorLayoutId::Preview};
    static const std::vector<DescriptorLayoutId> font = {DescriptorLayoutId::Font};
    static const std::vector<DescriptorLayoutId> overlay = {DescriptorLayoutId::Overlay};
    static const std::vector<DescriptorLayoutId> none;
    switch (layout) {
    case PipelineLayoutId::Scene:
        return scene;
    case PipelineLayoutId::Preview:
        return preview;
    case PipelineLayoutId::Font:
        return font;
    case PipelineLayoutId::Overlay:
        return overlay;
    case PipelineLayoutId::Count:
        break;
    }
    // Count and values outside the enum end here with an empty list, so LayoutsOf then returns no
    // handles.
    return none;
}

// Sums over all the sets together, because the device limits apply to the pipeline layout as a
// whole. For Scene the fragment stage gets 14 + 6 = 20 samplers and as many sampled images, 4
// uniform buffers and 24 resources; the vertex stage gets 2 uniform buffers, 1 storage buffer and
// 3 resources.
StageDescriptorCounts VulkanDescriptorLayoutTable::CountStage(const std::vector<DescriptorLayoutId> &sets,
                                                              VkShaderStageFlagBits stage) {
    StageDescriptorCounts counts;
    for (DescriptorLayoutId id : sets) {
        const DescriptorLayoutRow *row = Find(id);
        if (row == nullptr) {
            continue;
        }
        for (const DescriptorBindingRow &binding : row->bindings) {
            // A binding visible to several stages counts in full for each of them, as the camera
            // uniform does for vertex and fragment.
            if ((binding.stages & stage) == 0) {
                continue;
            }
            switch (binding.type) {
            case VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER:
                counts.samplers += binding.count;
                counts.sampledImages += binding.count;
                break;
            case VK_DESCRIPTOR_TYPE_SAMPLER:
                counts.samplers += binding.count;
                break;
            case VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE:
                counts.sampledImages += binding.count;
                break;
            case VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER:
            case VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER_DYNAMIC:
                counts.uniformBuffers += binding.count;
                break;
            case VK_DESCRIPTOR_TYPE_STORAGE_BUFFER:
            case VK_DESCRIPTOR_TYPE_STORAGE_BUFFER_DYNAMIC:
                counts.storageBuffers += binding.count;
                break;
            default:
                break;
            }
            // Outside the switch, so a type without a counter of its own still adds to the
            // resources; a combined image sampler adds only once here although it raised two
            // counters above.
            counts.resources += binding.count;
        }
    }
    return counts;
}

// The result covers every set at its full size. With 12 frame sets and 2946 draw sets, the images
// need 12 * 14 + 2946 * 6 = 17844 descriptors, the uniform buffers 48 and the storage buffers 12.
std::vector<VkDescriptorPoolSize>
VulkanDescriptorLayoutTable::PoolSizes(const std::vector<std::pair<DescriptorLayoutId, uint32_t>> &setCounts) {
    std::vector<VkDescriptorPoolSize> sizes;
    for (const auto &[id, sets] : setCounts) {
        const DescriptorLayoutRow *row = Find(id);
        if (row == nullptr) {
            continue;
        }
        for (const DescriptorBindingRow &binding : row->bindings) {
            auto entry = std::find_if(sizes.begin(), sizes.end(),
                                      [&](const VkDescriptorPoolSize &size) { return size.type == binding.type; });
            if (entry == sizes.end()) {
                sizes.push_back({binding.type, 0});
                // The push may have moved the vector's storage, so the iterator is taken again
                // before it is used.
                entry = sizes.end() - 1;
            }
            entry->descriptorCount += binding.count * sets;
        }
    }
    return sizes;
}

std::vector<VkDescriptorSetLayoutBinding> VulkanDescriptorLayoutTable::LayoutBindings(const DescriptorLayoutRow &row) {
    std::vector<VkDescriptorSetLayoutBinding> bindings;
    for (const DescriptorBindingRow &binding : row.bindings) {
        // The null is the immutable sampler list: samplers are supplied when a set is written. The
        // bytes and content of a row do not reach Vulkan.
        bindings.push_back({binding.binding, binding.type, binding.count, binding.stages, nullptr});
    }
    return bindings;
}

// The caller owns the handle and must destroy it before the device. The device has to exist
// already.
VkDescriptorSetLayout VulkanDescriptorLayoutTable::Create(const DescriptorLayoutRow &row) {
    const std::vector<VkDescriptorSetLayoutBinding> bindings = LayoutBindings(row);
    VkDescriptorSetLayoutCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO;
    info.bindingCount = static_cast<uint32_t>(bindings.size());
    // Vulkan reads the array during the create call, so the local vector only has to live that
    // long.
    info.pBindings = bindings.data();
    VkDescriptorSetLayout layout = VK_NULL_HANDLE;
    if (vkCreateDescriptorSetLayout(VulkanDevice::Device, &info, nullptr, &layout) != VK_SUCCESS) {
        throw std::runtime_error("Failed to create descriptor set layout!");
    }
    return layout;
}

// Copies the handles in set order without taking ownership; entries are null while Layouts is
// unfilled.
std::vector<VkDescriptorSetLayout> VulkanDescriptorLayoutTable::LayoutsOf(PipelineLayoutId layout) {
    std::vector<VkDescriptorSetLayout> handles;
    for (DescriptorLayoutId set : SetsOf(layout)) {
        handles.push_back(Layout(set));
    }
    return handles;
}
