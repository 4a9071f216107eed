#pragma once
#include "EngineLib/Graphics/MaterialNodeData.h"

#include <cstdint>

// The node records of the material graph a preview composes (binding 13 of the preview set).
struct MaterialNodeUniform {
    static constexpr uint32_t kNodeCount = 64;

    MaterialNodeData nodes[kNodeCount];
};

static_assert(sizeof(MaterialNodeUniform) == 4096, "the material node uniform is 4096 bytes");
