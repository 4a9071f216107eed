/*
 * Pairs one timestamp query pool with CPU-side lists for each swap-chain image, so that a mark's
 * place in its image's list also gives its query. For each frame, NewFrame empties the lists,
 * BeginFrame resets the image's queries and writes the first mark, Mark adds the later ones and
 * Submitted notes the queue order. Read then joins timestamps, marks and order into durations.
 * This state is shared by the whole program and has no lock, so calls must not overlap between
 * threads.
 */
#include "EngineLib/Graphics/GpuPassTimer.h"
#include "EngineLib/Graphics/VulkanDevice.h"

#include <algorithm>

namespace {

// The name is kept as a bare pointer until Read copies it into a string, so the caller's text must
// live that long.
struct MarkRecord {
    VkCommandBuffer commandBuffer = VK_NULL_HANDLE;
    const char *name = nullptr;
};

VkQueryPool Pool = VK_NULL_HANDLE;
// Per image: the marks written since its last NewFrame, in recording order; query i holds mark i.
std::vector<std::vector<MarkRecord>> Marks;
// Per image: its command buffers in the order the frame submitted them.
std::vector<std::vector<VkCommandBuffer>> Submissions;
double NanosecondsPerTick = 1.0;

constexpr const char *kFrameStart = "frame start";

} // namespace

bool GpuPassTimer::Start(uint32_t imageCount) {
    // Stopping first releases an earlier pool on a restart, and leaves the timer stopped if a
    // check below fails.
    Stop();
    const VkPhysicalDeviceLimits &limits = VulkanDevice::DeviceProperties.limits;
    if (VulkanDevice::Device == VK_NULL_HANDLE || imageCount == 0 || limits.timestampComputeAndGraphics == VK_FALSE) {
        return false;
    }
    VkQueryPoolCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_QUERY_POOL_CREATE_INFO;
    info.queryType = VK_QUERY_TYPE_TIMESTAMP;
    // With 3 images the pool has 192 queries, and image 1 owns 64 to 127.
    info.queryCount = imageCount * kMarksPerImage;
    if (vkCreateQueryPool(VulkanDevice::Device, &info, nullptr, &Pool) != VK_SUCCESS) {
        Pool = VK_NULL_HANDLE;
        return false;
    }
    NanosecondsPerTick = static_cast<double>(limits.timestampPeriod);
    Marks.assign(imageCount, {});
    Submissions.assign(imageCount, {});
    return true;
}

void GpuPassTimer::Stop() {
    // Vulkan requires that no pending command buffer still uses the pool here.
    if (Pool != VK_NULL_HANDLE && VulkanDevice::Device != VK_NULL_HANDLE) {
        vkDestroyQueryPool(VulkanDevice::Device, Pool, nullptr);
    }
    Pool = VK_NULL_HANDLE;
    Marks.clear();
    Submissions.clear();
}

bool GpuPassTimer::Running() {
    return Pool != VK_NULL_HANDLE;
}

void GpuPassTimer::NewFrame(uint32_t image) {
    // Stop empties both lists, so this bound also covers the stopped timer.
    if (image < Marks.size()) {
        Marks[image].clear();
        Submissions[image].clear();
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
    // A full image drops further marks: a 65th would write into the next image's range.
    if (Pool == VK_NULL_HANDLE || image >= Marks.size() || Marks[image].size() >= kMarksPerImage) {
        return;
    }
    const uint32_t query = image * kMarksPerImage + static_cast<uint32_t>(Marks[image].size());
    vkCmdWriteTimestamp(commandBuffer, VK_PIPELINE_STAGE_BOTTOM_OF_PIPE_BIT, Pool, query);
    Marks[image].push_back({commandBuffer, pass});
}

void GpuPassTimer::Submitted(uint32_t image, VkCommandBuffer commandBuffer) {
    if (Pool == VK_NULL_HANDLE || image >= Submissions.size()) {
        return;
    }
    std::vector<VkCommandBuffer> &order = Submissions[image];
    // A command buffer named twice keeps its first place.
    if (std::find(order.begin(), order.end(), commandBuffer) == order.end()) {
        order.push_back(commandBuffer);
    }
}

std::vector<GpuPassTimer::PassTime> GpuPassTimer::Read(uint32_t image) {
    std::vector<PassTime> times;
    if (Pool == VK_NULL_HANDLE || image >= Marks.size() || Marks[image].size() < 2) {
        return times;
    }
    const std::vector<MarkRecord> &marks = Marks[image];
    std::vector<uint64_t> ticks(marks.size());
    // Without the wait flag: a timestamp that was never written reports the range as not ready instead of
    // blocking.
    if (vkGetQueryPoolResults(VulkanDevice::Device, Pool, image * kMarksPerImage, static_cast<uint32_t>(marks.size()),
                              ticks.size() * sizeof(uint64_t), ticks.data(), sizeof(uint64_t),
                              VK_QUERY_RESULT_64_BIT) != VK_SUCCESS) {
        return times;
    }
    // The execution order: a command buffer's rank is its place among the submissions (unnamed ones after all
    // named ones); the stable sort keeps the recording order within a command buffer and between unnamed ones.
    const std::vector<VkCommandBuffer> &submitted = Submissions[image];
    const auto rank = [&](VkCommandBuffer commandBuffer) {
        const auto found = std::find(submitted.begin(), submitted.end(), commandBuffer);
        return static_cast<size_t>(found - submitted.begin());
    };
    // Sorting indices rather than marks keeps each mark paired with its tick value.
    std::vector<size_t> order(marks.size());
    for (size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    // If A holds marks 0 and 1, B holds 2 and 3, and B is submitted first, the order becomes 2, 3,
    // 0, 1.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return rank(marks[a].commandBuffer) < rank(marks[b].commandBuffer); });
    // The first mark in order only supplies a starting time and gets no entry.
    for (size_t i = 1; i < order.size(); ++i) {
        const uint64_t from = ticks[order[i - 1]];
        const uint64_t to = ticks[order[i]];
        // The subtraction is unsigned, so an earlier end would wrap to a huge value.
        const uint64_t elapsed = to > from ? to - from : 0;
        // 500000 ticks of 2 ns each give 1 ms.
        times.push_back({marks[order[i]].name, static_cast<double>(elapsed) * NanosecondsPerTick * 1e-6});
    }
    return times;
}
