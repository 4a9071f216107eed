/*
 * Tells a graphics pipeline how to read Vertex records from one buffer, taking the stride and
 * field offsets from the struct itself.
 */
#include "EngineLib/Graphics/Vertex.h"

#include <cstddef>

VkVertexInputBindingDescription Vertex::BindingDescription() {
    return {0, sizeof(Vertex), VK_VERTEX_INPUT_RATE_VERTEX};
}

std::vector<VkVertexInputAttributeDescription> Vertex::AttributeDescriptions() {
    constexpr VkFormat kFloat2 = VK_FORMAT_R32G32_SFLOAT;
    constexpr VkFormat kFloat3 = VK_FORMAT_R32G32B32_SFLOAT;
    constexpr VkFormat kFloat4 = VK_FORMAT_R32G32B32A32_SFLOAT;
    // The offsets come to 0, 12, 24, 32, 48, 60 and 76.
    return {{0, 0, kFloat3, offsetof(Vertex, position)},   {1, 0, kFloat3, offsetof(Vertex, normal)},
            {2, 0, kFloat2, offsetof(Vertex, uv)},         {3, 0, kFloat4, offsetof(Vertex, colour)},
            {4, 0, kFloat3, offsetof(Vertex, tangent)},    {5, 0, kFloat4, offsetof(Vertex, boneIds)},
            {6, 0, kFloat4, offsetof(Vertex, boneWeights)}};
}
