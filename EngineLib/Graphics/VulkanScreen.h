#pragma once
#include "EngineLib/Graphics/CameraFramebuffers.h"
#include "EngineLib/Graphics/VulkanImage.h"

#include <vulkan/vulkan.h>

#include <array>
#include <vector>

// What the frames are drawn into: the images of whichever target frames go to (the window's swap chain, or the
// offscreen images without a surface), their format, extent, views and on-screen framebuffers, the screen's depth
// image, and the framebuffers of the four camera slots, which are sized by the same extent. Made by the swap chain's
// creation and every rebuild, destroyed with the swap chain.
class VulkanScreen {
public:
    static constexpr size_t kCameraSlots = 4;

    static inline VkFormat ImageFormat = VK_FORMAT_B8G8R8A8_UNORM;
    static inline VkExtent2D Extent{0, 0};
    static inline std::vector<VkImage> Images;
    static inline std::vector<VkImageView> ImageViews;
    static inline std::vector<VkFramebuffer> Framebuffers;
    static inline VulkanImage DepthImage;
    static inline std::array<::CameraFramebuffers, kCameraSlots> CameraFramebuffers{};

    // The window's size messages as the renderer sees them, and a swap-chain rebuild asked for (by a resize, a
    // failed frame, or a new camera, shadow map or texture the descriptor sets must show).
    static inline bool WindowResized = false;
    static inline bool WindowHasArea = false;
    static inline bool WindowMinimised = false;
    static inline bool RebuildRequested = false;

    static uint32_t ImageCount() { return static_cast<uint32_t>(Images.size()); }
};
