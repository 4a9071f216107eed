/*
 * Checks the decisions the renderer takes at start-up and on a window size change, using values
 * built by hand, so no device, surface or window is needed. The choosing functions are judged by
 * what they return and the card report by the text it writes to a stream. The last test instead
 * follows static flags that successive calls of the resize hook change.
 */
#include "EngineLib/Graphics/VulkanCore.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <sstream>

namespace {

// Fields not set here stay zero. A maxImages of 0 is Vulkan's way of saying that there is no upper
// limit.
VkSurfaceCapabilitiesKHR Capabilities(uint32_t minImages, uint32_t maxImages, VkExtent2D current = {800, 600}) {
    VkSurfaceCapabilitiesKHR capabilities{};
    capabilities.minImageCount = minImages;
    capabilities.maxImageCount = maxImages;
    capabilities.currentExtent = current;
    capabilities.minImageExtent = {64, 48};
    capabilities.maxImageExtent = {1920, 1080};
    return capabilities;
}

} // namespace

TEST(VulkanCoreSwapChain, PresentModePrefersMailboxThenImmediateThenFifo) {
    // The preferred mode is not first in the list, so taking the first entry would fail.
    EXPECT_EQ(VulkanCore::ChoosePresentMode({VK_PRESENT_MODE_FIFO_KHR, VK_PRESENT_MODE_IMMEDIATE_KHR,
                                             VK_PRESENT_MODE_MAILBOX_KHR, VK_PRESENT_MODE_FIFO_RELAXED_KHR}),
              VK_PRESENT_MODE_MAILBOX_KHR);
    EXPECT_EQ(VulkanCore::ChoosePresentMode({VK_PRESENT_MODE_FIFO_KHR, VK_PRESENT_MODE_IMMEDIATE_KHR}),
              VK_PRESENT_MODE_IMMEDIATE_KHR);
    // Relaxed FIFO is passed over even when it is listed first.
    EXPECT_EQ(VulkanCore::ChoosePresentMode({VK_PRESENT_MODE_FIFO_RELAXED_KHR, VK_PRESENT_MODE_FIFO_KHR}),
              VK_PRESENT_MODE_FIFO_KHR);
}

TEST(VulkanCoreSwapChain, ImageCountIsOneAboveTheMinimumWithinTheMaximum) {
    // In turn: 3 + 1 = 4 with no limit, 2 + 1 = 3 below the limit of 8, and 3 + 1 = 4 brought down
    // to the limit of 3.
    EXPECT_EQ(VulkanCore::ChooseImageCount(Capabilities(3, 0)), 4u);
    EXPECT_EQ(VulkanCore::ChooseImageCount(Capabilities(2, 8)), 3u);
    EXPECT_EQ(VulkanCore::ChooseImageCount(Capabilities(3, 3)), 3u);
}

TEST(VulkanCoreSwapChain, ExtentIsTheSurfaceExtentUnlessTheSurfaceLeavesItToTheWindow) {
    VkExtent2D extent = VulkanCore::ChooseExtent(Capabilities(3, 0, {800, 600}), 1600, 900);
    EXPECT_EQ(extent.width, 800u);
    EXPECT_EQ(extent.height, 600u);

    // The largest 32-bit value in currentExtent means that the swap chain decides the size, so the
    // window's size is used.
    const uint32_t undefined = std::numeric_limits<uint32_t>::max();
    extent = VulkanCore::ChooseExtent(Capabilities(3, 0, {undefined, undefined}), 1600, 900);
    EXPECT_EQ(extent.width, 1600u);
    EXPECT_EQ(extent.height, 900u);
    // Each side is clamped by itself: 4000 comes down to the maximum of 1920, and 10 goes up to
    // the minimum of 48.
    extent = VulkanCore::ChooseExtent(Capabilities(3, 0, {undefined, undefined}), 4000, 10);
    EXPECT_EQ(extent.width, 1920u);
    EXPECT_EQ(extent.height, 48u);
}

TEST(VulkanCoreDevice, OneQueueCreateInfoPerDistinctFamilyAscending) {
    // Vulkan does not accept the same family in two plain queue create infos, so a shared family
    // must come out once. Families 2 and 1 come out as 1, 2.
    QueueFamilyIndices same;
    same.graphicsFamily = 0;
    same.presentFamily = 0;
    EXPECT_EQ(VulkanCore::UniqueQueueFamilies(same), std::vector<uint32_t>{0});
    QueueFamilyIndices different;
    different.graphicsFamily = 2;
    different.presentFamily = 1;
    EXPECT_EQ(VulkanCore::UniqueQueueFamilies(different), (std::vector<uint32_t>{1, 2}));
}

TEST(VulkanCoreDevice, ReportLabelsTheFirstTwoHeapsOnly) {
    VkPhysicalDeviceProperties properties{};
    std::strcpy(properties.deviceName, "Test Card");
    properties.limits.maxSamplerAllocationCount = 4000;
    properties.limits.maxMemoryAllocationCount = 4096;
    VkPhysicalDeviceMemoryProperties memory{};
    memory.memoryHeapCount = 3;
    // The first two sizes do not fit in 32 bits, so a narrowed value would show in the text. The
    // third heap's line is the bare number.
    memory.memoryHeaps[0].size = 8589934592ull;
    memory.memoryHeaps[1].size = 17179869184ull;
    memory.memoryHeaps[2].size = 268435456ull;
    std::ostringstream out;
    VulkanCore::PrintGraphicsCardReport(out, properties, memory);
    const std::string rule(54, '=');
    EXPECT_EQ(out.str(), "Graphics Card Settings: \n" + rule +
                             "\nName: Test Card\nVRAM: 8589934592\nSystem: 17179869184\n268435456\n"
                             "Max Sampler Allocation Count: 4000\nMax Allocation Count: 4096\n" +
                             rule + "\n");
}

TEST(VulkanCoreWindow, ResizeHookTracksAreaAndMinimisation) {
    // Cleared first, so that finding it set proves this call did it.
    VulkanCore::WindowResized = false;
    VulkanCore::OnWindowResize(1280, 720);
    EXPECT_TRUE(VulkanCore::WindowResized);
    EXPECT_TRUE(VulkanCore::WindowHasArea);
    EXPECT_FALSE(VulkanCore::WindowMinimised);

    VulkanCore::WindowResized = false;
    VulkanCore::OnWindowResize(0, 0);
    EXPECT_TRUE(VulkanCore::WindowResized);
    EXPECT_FALSE(VulkanCore::WindowHasArea);
    EXPECT_TRUE(VulkanCore::WindowMinimised);

    // One side of zero is enough to count as minimised, even with the width still at 1280.
    VulkanCore::OnWindowResize(1280, 0);
    EXPECT_FALSE(VulkanCore::WindowHasArea);
    EXPECT_TRUE(VulkanCore::WindowMinimised);

    VulkanCore::OnWindowResize(1280, 720);
    EXPECT_TRUE(VulkanCore::WindowResized);
    EXPECT_TRUE(VulkanCore::WindowHasArea);
    EXPECT_FALSE(VulkanCore::WindowMinimised);
}
