#pragma once
#include "EngineLib/Graphics/VulkanImage.h"
#include "EngineLib/Graphics/VulkanPresentTarget.h"

// Offscreen images that stand in for the swap chain when there is no window: the frames take turns over them, and
// the image drawn last can be read back.
class VulkanOffscreenTarget : public VulkanPresentTarget {
public:
    static constexpr VkFormat kFormat = VK_FORMAT_B8G8R8A8_UNORM;
    static constexpr uint32_t kImageCount = 3;

    static inline std::vector<VulkanImage> Images;
    // The image drawn last; -1 before the first frame.
    static inline int32_t LastDrawnImage = -1;

    void Create(uint32_t drawableWidth, uint32_t drawableHeight, VkExtent2D &extent,
                std::vector<VkImage> &images) override;
    void Destroy() override;
    Status Acquire(const VulkanFrame &frame, uint32_t &imageIndex) override;
    VkSemaphore WaitSemaphore(const VulkanFrame &frame) const override { return VK_NULL_HANDLE; }
    VkSemaphore SignalSemaphore(const VulkanFrame &frame) const override { return VK_NULL_HANDLE; }
    Status Present(const VulkanFrame &frame, uint32_t imageIndex) override;

    // Copies the image drawn last (B8G8R8A8, rows top to bottom) into pixels; false before the first frame.
    static bool ReadPixels(std::vector<uint8_t> &pixels, uint32_t &width, uint32_t &height);
};
