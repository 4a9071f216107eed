#pragma once
#include "EngineLib/Graphics/VulkanPipeline.h"
#include "EngineLib/Graphics/VulkanPipelineTable.h"

#include <array>

// The pipeline records of the table, one per row in its order (ShadowMap first, SSAOBlur last), named by their id.
class VulkanPipelineSet {
public:
    using Records = std::array<VulkanPipeline, kPipelineCount>;
    static inline Records All;

    static VulkanPipeline &Of(PipelineId id) { return All[static_cast<size_t>(id)]; }
};
