#pragma once
#include <cstddef>
#include <cstdint>

// One node of a material graph as the material composition shader reads it (sixteen 32-bit words).
struct MaterialNodeData {
    float value[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    int32_t dependencies[4] = {-1, -1, -1, -1};
    int32_t dependencyIndexes[4] = {-1, -1, -1, -1};
    int32_t vulkanType = 0;
    int32_t operation = -1;
    int32_t outputSlot = -1;
    int32_t reserved = 0;
};

static_assert(sizeof(MaterialNodeData) == 64);
static_assert(offsetof(MaterialNodeData, dependencies) == 16);
static_assert(offsetof(MaterialNodeData, dependencyIndexes) == 32);
static_assert(offsetof(MaterialNodeData, vulkanType) == 48);
static_assert(offsetof(MaterialNodeData, operation) == 52);
static_assert(offsetof(MaterialNodeData, outputSlot) == 56);
