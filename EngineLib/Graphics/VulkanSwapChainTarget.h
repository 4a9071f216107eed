#pragma once
#include "EngineLib/Graphics/VulkanPresentTarget.h"

// The swap chain on the window's surface.
class VulkanSwapChainTarget : public VulkanPresentTarget {
public:
    static constexpr VkFormat kFormat = VK_FORMAT_B8G8R8A8_UNORM;

    // The swap chain; null when there is none.
    static inline VkSwapchainKHR Handle = VK_NULL_HANDLE;

    void Create(uint32_t drawableWidth, uint32_t drawableHeight, VkExtent2D &extent,
                std::vector<VkImage> &images) override;
    void Destroy() override;
    Status Acquire(const VulkanFrame &frame, uint32_t &imageIndex) override;
    VkSemaphore WaitSemaphore(const VulkanFrame &frame) const override;
    VkSemaphore SignalSemaphore(const VulkanFrame &frame) const override;
    Status Present(const VulkanFrame &frame, uint32_t imageIndex) override;

    // The choices creation makes from what the surface offers.
    static VkPresentModeKHR ChoosePresentMode(const std::vector<VkPresentModeKHR> &modes);
    static VkExtent2D ChooseExtent(const VkSurfaceCapabilitiesKHR &capabilities, uint32_t windowWidth,
                                   uint32_t windowHeight);
    static uint32_t ChooseImageCount(const VkSurfaceCapabilitiesKHR &capabilities);
};
