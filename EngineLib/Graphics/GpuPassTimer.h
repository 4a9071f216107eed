#pragma once
#include <vulkan/vulkan.h>

#include <cstdint>
#include <string>
#include <vector>

// GPU timing of the frame's passes for measuring tools. Once started, the pass recorders write a timestamp after
// each pass into the query range of the swap-chain image they record; Read turns one image's timestamps into
// per-pass durations. Stopped (the default) every call is a single test and records nothing.
class GpuPassTimer {
public:
    static constexpr uint32_t kMarksPerImage = 64;

    struct PassTime {
        std::string name;
        double milliseconds = 0.0;
    };

    // Creates the query pool for imageCount images; false (and not running) when the device has no timestamps on
    // its graphics queue or the pool cannot be made.
    static bool Start(uint32_t imageCount);
    // Destroys the query pool; the renderer's shut-down calls it before the device goes.
    static void Stop();
    static bool Running();

    // Before the image's command buffers of a frame are recorded: forgets the image's marks.
    static void NewFrame(uint32_t image);
    // At the start of the command buffer the frame submits first, outside a render pass: empties the image's query
    // range on the GPU and writes the frame's starting timestamp.
    static void BeginFrame(VkCommandBuffer commandBuffer, uint32_t image);
    // After a pass, outside a render pass: the time when everything recorded before it has finished.
    static void Mark(VkCommandBuffer commandBuffer, uint32_t image, const char *pass);
    // Once the image's frame has finished: for every mark in the order the GPU reached them (the command buffers
    // are recorded in another order than they are submitted), the time since the one before.
    // Empty when the timer is stopped or the image's timestamps are not all written.
    static std::vector<PassTime> Read(uint32_t image);
};
