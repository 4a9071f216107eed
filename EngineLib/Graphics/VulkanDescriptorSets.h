#pragma once
#include "EngineLib/Graphics/CachedDrawSet.h"
#include "EngineLib/Graphics/DescriptorSetPlan.h"

#include <vulkan/vulkan.h>

#include <cstdint>
#include <map>
#include <vector>

// The descriptor sets of the scene pipelines: one frame set per swap-chain image and camera slot, written when the
// swap chain is made, and the draw sets, one per draw key, made on first use. All come from one pool that lives
// until the next rebuild, and all are written from one snapshot of the renderer's images taken with the frame sets:
// a texture loaded, a shadow map made or a camera registered afterwards shows in the sets only after the next
// rebuild (those events ask for one). A set is written once, when it is allocated, and never updated, so no set a
// frame in flight may use changes.
class VulkanDescriptorSets {
public:
    static constexpr uint32_t kCameraSlots = 4;
    // Draw sets one pool holds besides the frame sets and the default draw set.
    static constexpr uint32_t kDrawSetCapacity = 2048 + 256 * 3 + 128 + 1;

    static inline VkDescriptorPool Pool = VK_NULL_HANDLE;
    // Frame set of image i and camera slot k at i * 4 + k; empty when they could not be allocated.
    static inline std::vector<VkDescriptorSet> FrameSets;
    // What each frame set was written with, in the same order.
    static inline std::vector<std::vector<DescriptorContent>> FrameSetContents;
    // The draw sets made since the last rebuild, by key.
    static inline std::map<DrawSetKey, CachedDrawSet> DrawSets;
    // A draw set of the default texture everywhere, for draws whose own set cannot be had.
    static inline CachedDrawSet DefaultDrawSet;
    // What the sets are written from, as of the last rebuild (the buffers are image 0's).
    static inline DescriptorSources Snapshot;
    // The pool ran out of draw sets since the last rebuild (reported once).
    static inline bool DrawSetsExhausted = false;

    // The pool for the image count: failure prints "Failed to create descriptor pool!" and leaves no pool.
    static void CreatePool(uint32_t imageCount);
    // Takes the snapshot, gives each texture slot its cube index, then allocates and writes the frame sets of every
    // image and the default draw set. Failure to allocate prints "Failed to allocate descriptor sets" and writes
    // nothing.
    static void CreateFrameSets(uint32_t imageCount);
    // The frame set of an image and camera slot; null when there is none.
    static VkDescriptorSet FrameSet(uint32_t image, int32_t cameraSlot);
    // The draw set of a key, made and written on first use. When the pool has no set left, the default draw set
    // (one line printed until the next rebuild); null only when there is no pool at all.
    static VkDescriptorSet DrawSetFor(const DrawSetKey &key);
    // The pool and every set of it (the device must be idle).
    static void Destroy();
    // Forgets the CPU-side records; the GPU objects go with Destroy.
    static void Reset();

    // The renderer's current images, samplers and the buffers of an image as the plan reads them.
    static DescriptorSources TakeSources(uint32_t image);
};
