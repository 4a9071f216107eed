#include "EngineLib/Graphics/GpuPassTimer.h"
#include "EngineLib/Graphics/VulkanDevice.h"

#include <algorithm>
#include <numeric>

namespace {

VkQueryPool Pool = VK_NULL_HANDLE;
// Per image: the names of the marks written since its last BeginFrame (the first is the frame's start).
std::vector<std::vector<const char *>> Marks;
double NanosecondsPerTick = 1.0;

constexpr const char *kFrameStart = "frame start";

} // namespace

bool GpuPassTimer::Start(uint32_t imageCount) {
    Stop();
    const VkPhysicalDeviceLimits &limits = VulkanDevice::DeviceProperties.limits;
    if (VulkanDevice::Device == VK_NULL_HANDLE || imageCount == 0 || limits.timestampComputeAndGraphics == VK_FALSE) {
        return false;
    }
    VkQueryPoolCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_QUERY_POOL_CREATE_INFO;
    info.queryType = VK_QUERY_TYPE_TIMESTAMP;
    info.queryCount = imageCount * kMarksPerImage;
    if (vkCreateQueryPool(VulkanDevice::Device, &info, nullptr, &Pool) != VK_SUCCESS) {
        Pool = VK_NULL_HANDLE;
        return false;
    }
    NanosecondsPerTick = static_cast<double>(limits.timestampPeriod);
    Marks.assign(imageCount, {});
    return true;
}

void GpuPassTimer::Stop() {
    if (Pool != VK_NULL_HANDLE && VulkanDevice::Device != VK_NULL_HANDLE) {
        vkDestroyQueryPool(VulkanDevice::Device, Pool, nullptr);
    }
    Pool = VK_NULL_HANDLE;
    Marks.clear();
}

bool GpuPassTimer::Running() {
    return Pool != VK_NULL_HANDLE;
}

void GpuPassTimer::NewFrame(uint32_t image) {
    if (image < Marks.size()) {
        Marks[image].clear();
    }
}

void GpuPassTimer::BeginFrame(VkCommandBuffer commandBuffer, uint32_t image) {
    if (Pool == VK_NULL_HANDLE || image >= Marks.size()) {
        return;
    }
    vkCmdResetQueryPool(commandBuffer, Pool, image * kMarksPerImage, kMarksPerImage);
    Mark(commandBuffer, image, kFrameStart);
}

void GpuPassTimer::Mark(VkCommandBuffer commandBuffer, uint32_t image, const char *pass) {
    if (Pool == VK_NULL_HANDLE || image >= Marks.size() || Marks[image].size() >= kMarksPerImage) {
        return;
    }
    const uint32_t query = image * kMarksPerImage + static_cast<uint32_t>(Marks[image].size());
    vkCmdWriteTimestamp(commandBuffer, VK_PIPELINE_STAGE_BOTTOM_OF_PIPE_BIT, Pool, query);
    Marks[image].push_back(pass);
}

std::vector<GpuPassTimer::PassTime> GpuPassTimer::Read(uint32_t image) {
    std::vector<PassTime> times;
    if (Pool == VK_NULL_HANDLE || image >= Marks.size() || Marks[image].size() < 2) {
        return times;
    }
    const std::vector<const char *> &names = Marks[image];
    std::vector<uint64_t> ticks(names.size());
    // Without the wait flag: a timestamp that was never written reports the range as not ready instead of
    // blocking.
    if (vkGetQueryPoolResults(VulkanDevice::Device, Pool, image * kMarksPerImage, static_cast<uint32_t>(names.size()),
                              ticks.size() * sizeof(uint64_t), ticks.data(), sizeof(uint64_t),
                              VK_QUERY_RESULT_64_BIT) != VK_SUCCESS) {
        return times;
    }
    std::vector<size_t> order(names.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return ticks[a] < ticks[b]; });
    for (size_t i = 1; i < order.size(); ++i) {
        const uint64_t elapsed = ticks[order[i]] - ticks[order[i - 1]];
        times.push_back({names[order[i]], static_cast<double>(elapsed) * NanosecondsPerTick * 1e-6});
    }
    return times;
}
