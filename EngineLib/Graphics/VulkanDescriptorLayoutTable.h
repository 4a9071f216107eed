#pragma once
#include <vulkan/vulkan.h>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

// The descriptor set layouts of the binding model. No binding is an array: every image a shader reads has a binding
// of its own, so no shader indexes an image array.
enum class DescriptorLayoutId : uint32_t {
    // Set 0 of the scene pipelines: per swap-chain image and camera slot, written at start-up and every rebuild.
    Frame,
    // Set 1 of the scene pipelines: the textures of one draw (and a spot light's shadow map), cached per key.
    Draw,
    // The material composition pipeline's only set.
    Preview,
    // The font pipeline's only set.
    Font,
    // The overlay pipeline's only set.
    Overlay,
    Count
};

// The set layouts a pipeline layout is made of, in set order.
enum class PipelineLayoutId : uint32_t { Scene, Preview, Font, Overlay, Count };

struct DescriptorBindingRow {
    uint32_t binding;
    VkDescriptorType type;
    uint32_t count;
    VkShaderStageFlags stages;
    // The size of a uniform or storage buffer; 0 for images.
    uint32_t bytes;
    const char *content;
};

struct DescriptorLayoutRow {
    DescriptorLayoutId id;
    const char *name;
    std::vector<DescriptorBindingRow> bindings;
};

// Descriptors one shader stage sees through a pipeline layout, counted the way the device limits count them: a
// combined image sampler is a sampler and a sampled image, and every descriptor is a resource.
struct StageDescriptorCounts {
    uint32_t samplers = 0;
    uint32_t sampledImages = 0;
    uint32_t uniformBuffers = 0;
    uint32_t storageBuffers = 0;
    uint32_t resources = 0;

    // The device's per-stage limits.
    static StageDescriptorCounts Limits(const VkPhysicalDeviceLimits &limits);
    // True when every count is within the matching one of limits.
    bool Within(const StageDescriptorCounts &limits) const;
};

class VulkanDescriptorLayoutTable {
public:
    static const std::vector<DescriptorLayoutRow> &Rows();
    static const DescriptorLayoutRow *Find(DescriptorLayoutId id);
    // The set layouts of a pipeline layout, set 0 first.
    static const std::vector<DescriptorLayoutId> &SetsOf(PipelineLayoutId layout);
    // What one stage sees through the given sets together.
    static StageDescriptorCounts CountStage(const std::vector<DescriptorLayoutId> &sets, VkShaderStageFlagBits stage);
    // Pool sizes for the given number of sets of each layout, one entry per descriptor type in first-seen order.
    static std::vector<VkDescriptorPoolSize>
    PoolSizes(const std::vector<std::pair<DescriptorLayoutId, uint32_t>> &setCounts);
    static std::vector<VkDescriptorSetLayoutBinding> LayoutBindings(const DescriptorLayoutRow &row);
    // Creates the set layout on the device; a failure raises std::runtime_error.
    static VkDescriptorSetLayout Create(const DescriptorLayoutRow &row);

    // The renderer's set layouts made from the rows, by id; null before start-up and after shut-down.
    static inline std::array<VkDescriptorSetLayout, static_cast<size_t>(DescriptorLayoutId::Count)> Layouts{};
    static VkDescriptorSetLayout Layout(DescriptorLayoutId id) { return Layouts[static_cast<size_t>(id)]; }
    // The made set layouts of a pipeline layout, set 0 first.
    static std::vector<VkDescriptorSetLayout> LayoutsOf(PipelineLayoutId layout);
};
