#pragma once
#include <vulkan/vulkan.h>

#include <cstdint>
#include <vector>

namespace testing_support {

// Copies one level of one layer of an image that is in layout into host memory, and puts the image back in layout.
// bytes is the size of that level (blocks or texels).
std::vector<uint8_t> ReadImageLevel(VkImage image, VkImageLayout layout, uint32_t width, uint32_t height,
                                    uint32_t level, uint32_t layer, uint64_t bytes);

// Decodes a level of DXT1 (variant 0), DXT3 (1) or DXT5 (2) blocks into RGBA8 pixels, rows top to bottom.
std::vector<uint8_t> DecodeBlocks(const std::vector<uint8_t> &blocks, uint32_t width, uint32_t height, int32_t variant);

} // namespace testing_support
