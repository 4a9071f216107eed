#pragma once
#include <vulkan/vulkan.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// What belongs to one swap-chain image: its four primary command buffers, one per submission of its frame (camera
// first pass, second pass, final pass, on-screen pass), and the fence of the frame that last used the image (not
// owned: it is that frame slot's fence; null when none is pending). The slots follow the image count: made with the
// command buffers, given back with them by every rebuild.
struct VulkanImageSlot {
    enum class Pass : uint32_t { Offscreen, Blur, Camera, Onscreen, Count };
    static constexpr size_t kPassCount = static_cast<size_t>(Pass::Count);

    std::array<VkCommandBuffer, kPassCount> commandBuffers{};
    VkFence inFlight = VK_NULL_HANDLE;

    VkCommandBuffer &CommandBuffer(Pass pass) { return commandBuffers[static_cast<size_t>(pass)]; }
    VkCommandBuffer CommandBuffer(Pass pass) const { return commandBuffers[static_cast<size_t>(pass)]; }

    // The slots of the running renderer, one per swap-chain image.
    static std::vector<VulkanImageSlot> &All();
    // Whether each pass's command buffers are allocated (for every slot); a failed allocation leaves its pass
    // without any.
    static std::array<bool, kPassCount> &Allocated();
    // Allocates one buffer of the pass for each of count images (the slots grow or shrink to count); false when
    // the allocation failed, which leaves the pass without buffers.
    static bool Allocate(Pass pass, size_t count);
    // Gives the pass's buffers of every slot back to the command pool.
    static void Free(Pass pass);
    // Every slot forgets the fence of its last frame; count slots from now on.
    static void ForgetFences(size_t count);
    // Every pass has its buffers for every one of count images.
    static bool Ready(size_t count);
    // Removes every slot (their buffers already freed).
    static void Clear();

    // A slot's handle of one kind, and whether a pass's buffers are allocated: the columns the renderer lists them by.
    template <Pass P> static VkCommandBuffer &BufferOf(VulkanImageSlot &slot) { return slot.CommandBuffer(P); }
    template <Pass P> static bool IsAllocated() { return Allocated()[static_cast<size_t>(P)]; }
    static VkFence &InFlightOf(VulkanImageSlot &slot) { return slot.inFlight; }
};
