#pragma once
#include "EngineLib/Graphics/MaterialPreview.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

// The material previews' records, keyed by the graph's uid. A graph takes its record when it is constructed
// (Register), its targets, framebuffer and command buffer once it is read (Create), and its draw in the next frame,
// which submits the pending previews before any camera pass samples them. The composition pass that draws them is
// the renderer's (VulkanCoreMaterials.cpp).
class VulkanMaterialPreviews {
public:
    static inline std::unordered_map<uint64_t, MaterialPreview> Records;
    // Records numbered so far: the next registered graph's preview index.
    static inline int32_t Count = 0;
    // The graphs whose previews the next frame draws, in the order they were made.
    static inline std::vector<uint64_t> Pending;

    // Gives the graph a record with the next preview index (once; a graph already numbered keeps its index). Waits
    // for the device first, since a frame in flight may read the records.
    static void Register(uint64_t uid);
    // Makes the read graph's preview targets, framebuffer and command buffer, and queues its draw; throws when the
    // device cannot make them.
    static void Create(uint64_t uid);
};
