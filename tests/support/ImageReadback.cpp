/*
 * Copies one level and layer of a GPU image to host memory, and decodes block-compressed bytes to
 * RGBA pixels. ReadImageLevel returns the bytes as the image stores them, so those of a compressed
 * image can go on to DecodeBlocks. There variant 0 means 8-byte blocks of colour alone, 1 means
 * 16-byte blocks with four alpha bits a texel, and 2 means 16-byte blocks with interpolated alpha.
 */
#include "tests/support/ImageReadback.h"

#include "EngineLib/Graphics/VulkanBuffer.h"
#include "EngineLib/Graphics/VulkanUtil.h"

#include <array>
#include <cstring>

namespace testing_support {

// The layout must be the one the image is in now, and bytes the size of the level in the image's
// own format: 256 for 8 x 8 texels of four bytes. A failed staging buffer gives an empty vector, a
// failed map one of zeros.
std::vector<uint8_t> ReadImageLevel(VkImage image, VkImageLayout layout, uint32_t width, uint32_t height,
                                    uint32_t level, uint32_t layer, uint64_t bytes) {
    VulkanBuffer staging;
    staging.Create(VK_BUFFER_USAGE_TRANSFER_DST_BIT, bytes);
    if (staging.buffer == VK_NULL_HANDLE) {
        return {};
    }
    const VkImageSubresourceRange range{VK_IMAGE_ASPECT_COLOR_BIT, level, 1, layer, 1};
    VkCommandBuffer commandBuffer = VulkanUtil::BeginSingleTimeCommands();
    VulkanUtil::TransitionImageLayout(image, layout, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, range, commandBuffer,
                                      VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT);
    VkBufferImageCopy region{};
    region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, level, layer, 1};
    // The region's row length and image height stay zero, which tells Vulkan that the rows are
    // tightly packed.
    region.imageExtent = {width, height, 1};
    vkCmdCopyImageToBuffer(commandBuffer, image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, staging.buffer, 1, &region);
    // The image goes back to the layout it came in, so later users find it as they left it.
    VulkanUtil::TransitionImageLayout(image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, layout, range, commandBuffer,
                                      VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT);
    // The copy has to be finished before the map below reads the buffer.
    VulkanUtil::EndSingleTimeCommands(commandBuffer);
    std::vector<uint8_t> out(bytes);
    void *data = nullptr;
    if (staging.Map(bytes, &data) == VK_SUCCESS) {
        std::memcpy(out.data(), data, bytes);
        staging.Unmap();
    }
    staging.Destroy();
    return out;
}

namespace {

// The top bits are repeated in the low ones so that the range is filled: red 31 becomes 248 | 7 =
// 255, and 16 becomes 128 | 4 = 132.
std::array<uint8_t, 4> Expand565(uint16_t colour) {
    const uint8_t r = (colour >> 11) & 31;
    const uint8_t g = (colour >> 5) & 63;
    const uint8_t b = colour & 31;
    return {static_cast<uint8_t>((r << 3) | (r >> 2)), static_cast<uint8_t>((g << 2) | (g >> 4)),
            static_cast<uint8_t>((b << 3) | (b >> 2)), 255};
}

// The 16 colours of a colour block; DXT1's three-colour mode only when allowed.
void DecodeColours(const uint8_t *block, bool threeColourMode, std::array<std::array<uint8_t, 4>, 16> &out) {
    const uint16_t c0 = static_cast<uint16_t>(block[0] | block[1] << 8);
    const uint16_t c1 = static_cast<uint16_t>(block[2] | block[3] << 8);
    std::array<std::array<uint8_t, 4>, 4> palette{Expand565(c0), Expand565(c1), {}, {}};
    for (int channel = 0; channel < 3; ++channel) {
        const int a = palette[0][channel];
        const int b = palette[1][channel];
        // The order of the two stored colours picks the mode. From 255 and 0 the four-colour mode
        // makes 170 and 85; the three-colour mode makes 127 and a transparent black.
        if (c0 > c1 || !threeColourMode) {
            palette[2][channel] = static_cast<uint8_t>((2 * a + b) / 3);
            palette[3][channel] = static_cast<uint8_t>((a + 2 * b) / 3);
        } else {
            palette[2][channel] = static_cast<uint8_t>((a + b) / 2);
            palette[3][channel] = 0;
        }
    }
    palette[2][3] = 255;
    palette[3][3] = (c0 > c1 || !threeColourMode) ? 255 : 0;
    // Two bits a texel, lowest first, so texel 5 uses bits 10 and 11. The last byte is widened
    // before its shift because it could reach the sign bit of an int.
    const uint32_t indices = block[4] | block[5] << 8 | block[6] << 16 | static_cast<uint32_t>(block[7]) << 24;
    for (int i = 0; i < 16; ++i) {
        out[i] = palette[(indices >> (2 * i)) & 3];
    }
}

} // namespace

std::vector<uint8_t> DecodeBlocks(const std::vector<uint8_t> &blocks, uint32_t width, uint32_t height,
                                  int32_t variant) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    const size_t blockBytes = variant == 0 ? 8 : 16;
    // Rounded up, as a partly covered block is still stored whole: a width of 10 takes 3 columns.
    const uint32_t columns = (width + 3) / 4;
    for (uint32_t by = 0; by < (height + 3) / 4; ++by) {
        for (uint32_t bx = 0; bx < columns; ++bx) {
            const size_t at = (static_cast<size_t>(by) * columns + bx) * blockBytes;
            // Input that ends early leaves the remaining pixels at zero.
            if (at + blockBytes > blocks.size()) {
                return pixels;
            }
            const uint8_t *block = &blocks[at];
            std::array<std::array<uint8_t, 4>, 16> texels;
            DecodeColours(block + (variant == 0 ? 0 : 8), variant == 0, texels);
            if (variant == 1) {
                for (int i = 0; i < 16; ++i) {
                    // Even texels use the low half of the byte, odd ones the high half. Times 17
                    // spreads 0 to 15 over 0 to 255, so 8 becomes 136.
                    texels[i][3] = static_cast<uint8_t>(((block[i / 2] >> (4 * (i % 2))) & 15) * 17);
                }
            } else if (variant == 2) {
                const int a0 = block[0];
                const int a1 = block[1];
                // Sixteen codes of three bits fill 48 bits, too many for a 32-bit value.
                uint64_t bits = 0;
                for (int i = 0; i < 6; ++i) {
                    bits |= static_cast<uint64_t>(block[2 + i]) << (8 * i);
                }
                for (int i = 0; i < 16; ++i) {
                    const int code = static_cast<int>((bits >> (3 * i)) & 7);
                    int alpha = 0;
                    if (code == 0) {
                        alpha = a0;
                    } else if (code == 1) {
                        alpha = a1;
                    } else if (a0 > a1) {
                        // With ends 200 and 60, code 2 gives (6 * 200 + 60) / 7 = 180. With 60 and
                        // 200 the next branch gives (4 * 60 + 200) / 5 = 88, and codes 6 and 7
                        // stand for 0 and 255.
                        alpha = ((8 - code) * a0 + (code - 1) * a1) / 7;
                    } else if (code < 6) {
                        alpha = ((6 - code) * a0 + (code - 1) * a1) / 5;
                    } else {
                        alpha = code == 6 ? 0 : 255;
                    }
                    texels[i][3] = static_cast<uint8_t>(alpha);
                }
            }
            for (int i = 0; i < 16; ++i) {
                const uint32_t x = bx * 4 + i % 4;
                const uint32_t y = by * 4 + i / 4;
                // Edge blocks reach past the image: at width 10 the third column covers x 8 to 11,
                // and only 8 and 9 are written.
                if (x < width && y < height) {
                    std::memcpy(&pixels[(static_cast<size_t>(y) * width + x) * 4], texels[i].data(), 4);
                }
            }
        }
    }
    return pixels;
}

} // namespace testing_support
