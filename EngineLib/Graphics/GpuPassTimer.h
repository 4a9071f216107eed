#pragma once
#include <vulkan/vulkan.h>

#include <cstdint>
#include <string>
#include <vector>

// GPU timing of the frame's passes for measuring tools. Once started, the pass recorders write a timestamp at the
// end of each pass into the query range of the swap-chain image they record; Read turns one image's timestamps into
// per-pass durations. Stopped (the default) every call is a single test and records nothing.
// A pass's mark belongs inside its render pass, just before it ends: a software device stamps a timestamp written
// there when its rasteriser threads have finished the pass, while one written outside a pass may be stamped as soon
// as the command is read, before the work ahead of it is done.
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
    // At the end of a pass: the time when everything recorded before it has finished.
    static void Mark(VkCommandBuffer commandBuffer, uint32_t image, const char *pass);
    // The frame hands its command buffers to the queue in another order than it records them: it names each one
    // here as it submits it, so that Read follows the order of execution.
    static void Submitted(uint32_t image, VkCommandBuffer commandBuffer);
    // Once the image's frame has finished: for every mark in the order the GPU runs them (command buffers in the
    // order they were submitted, each one's marks in the order they were recorded; marks of a command buffer never
    // named as submitted come last), the time since the one before, never below zero. The order comes from the
    // recording, not from the timestamps, whose values a device with rasteriser threads may write out of order.
    // Empty when the timer is stopped or the image's timestamps are not all written.
    static std::vector<PassTime> Read(uint32_t image);
};
