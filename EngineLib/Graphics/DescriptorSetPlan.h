#pragma once
#include <vulkan/vulkan.h>

#include <array>
#include <cstdint>
#include <vector>

// What one descriptor of a set is written with: an image view and sampler, or a buffer with its range.
struct DescriptorContent {
    uint32_t binding = 0;
    VkDescriptorType type = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
    VkImageView view = VK_NULL_HANDLE;
    VkSampler sampler = VK_NULL_HANDLE;
    VkBuffer buffer = VK_NULL_HANDLE;
    VkDeviceSize range = 0;

    bool operator==(const DescriptorContent &) const = default;
};

// One texture slot as the sets see it.
struct TextureSlotSource {
    VkImageView view = VK_NULL_HANDLE;
    VkSampler sampler = VK_NULL_HANDLE;
    // The slot's data is a cube map.
    bool cube = false;
};

// One camera slot of the camera table.
struct CameraSlotSource {
    // The table holds a camera in this slot.
    bool occupied = false;
    // The slot index that camera holds; negative for a camera without a slot.
    int32_t cameraSlot = -1;
    // T0 to T9 of the slot.
    std::array<VkImageView, 10> targets{};
    // The slot's skybox cube.
    VkImageView skybox = VK_NULL_HANDLE;
};

// The key of a draw set: the five texture slots of a draw (albedo, normal, emissive, metallic, roughness) and the
// spot-light slot whose shadow map the draw reads (-1 for none).
struct DrawSetKey {
    std::array<int32_t, 5> textures{-1, -1, -1, -1, -1};
    int32_t spotSlot = -1;

    auto operator<=>(const DrawSetKey &) const = default;
};

// Everything the frame and draw sets are written from, taken at one moment (start-up or a rebuild).
struct DescriptorSources {
    std::array<CameraSlotSource, 4> cameras{};
    // Texture slots in slot order.
    std::vector<TextureSlotSource> textures;
    // The texture slots the settings name for the irradiance and HDRI cubes (-1 for none).
    int32_t irradianceSlot = -1;
    int32_t hdriSlot = -1;
    VkImageView defaultTexture = VK_NULL_HANDLE;
    // What a draw set binds for a texture index of -1, whose value no shader uses: a single uncompressed texel,
    // which a software rasteriser reads at a fraction of the cost of a compressed texture (the shaders read every
    // binding, used or not). The default texture when it is not made.
    VkImageView unusedTexture = VK_NULL_HANDLE;
    VkImageView defaultCube = VK_NULL_HANDLE;
    VkImageView directionalShadow = VK_NULL_HANDLE;
    // The spot-light slots' shadow maps in slot order.
    std::vector<VkImageView> spotShadows;
    VkSampler textureSampler = VK_NULL_HANDLE;
    VkSampler clampSampler = VK_NULL_HANDLE;
    VkSampler shadowSampler = VK_NULL_HANDLE;
    // The buffers of one swap-chain image, and the SSAO kernel shared by all images.
    VkBuffer cameraBuffer = VK_NULL_HANDLE;
    VkBuffer lightsBuffer = VK_NULL_HANDLE;
    VkBuffer settingsBuffer = VK_NULL_HANDLE;
    VkBuffer boneBuffer = VK_NULL_HANDLE;
    VkBuffer kernelBuffer = VK_NULL_HANDLE;
};

// What goes where in the frame and draw sets. Pure: it reads only its inputs, so every fallback can be checked
// without a device. Every binding of the layout gets a content, and no image content has a null view.
class DescriptorSetPlan {
public:
    // Cube maps get a cube index among the slots below this one, in slot order.
    static constexpr int32_t kCubeIndexedSlots = 1152;
    // Cube indices the settings may use; a cube map past them counts as no cube for the settings.
    static constexpr int32_t kUsableCubes = 8;
    static constexpr int32_t kNoiseSlot = 1321;

    // Per texture slot, its cube index: cube maps of slots 0 to 1151 count from 0 in slot order, everything else -1.
    static std::vector<int32_t> CubeIndices(const std::vector<TextureSlotSource> &textures);
    // A 2D texture slot for a shader: a slot outside the table or holding a cube map gives the default texture and
    // the texture sampler; a slot without a view or sampler gives the default texture's view or the texture sampler.
    static DescriptorContent Texture(const DescriptorSources &sources, int32_t slot, uint32_t binding);
    // The cube a settings slot chooses: the slot's cube when it holds a cube map with a usable cube index, else the
    // default cube.
    static DescriptorContent ChosenCube(const DescriptorSources &sources, const std::vector<int32_t> &cubeIndices,
                                        int32_t slot, uint32_t binding);
    // The frame set of one camera slot, one content per binding of the frame layout, in the layout's order.
    static std::vector<DescriptorContent> FrameSet(const DescriptorSources &sources, int32_t cameraSlot);
    // The draw set of a key, one content per binding of the draw layout.
    static std::vector<DescriptorContent> DrawSet(const DescriptorSources &sources, const DrawSetKey &key);
};
