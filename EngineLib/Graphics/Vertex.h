#pragma once
#include <vulkan/vulkan.h>

#include <vector>

// The 92-byte vertex of meshes, built-in primitives, sprites, gizmos and fonts: vertex-input binding 0, every field
// 32-bit floats, tightly packed.
struct Vertex {
    float position[3] = {0.0f, 0.0f, 0.0f};
    float normal[3] = {0.0f, 0.0f, 0.0f};
    float uv[2] = {0.0f, 0.0f};
    // Red, green, blue, alpha.
    float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float tangent[3] = {0.0f, 0.0f, 0.0f};
    // Four bone numbers held as floats.
    float boneIds[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float boneWeights[4] = {0.0f, 0.0f, 0.0f, 1.0f};

    // Binding 0, stride 92, per vertex.
    static VkVertexInputBindingDescription BindingDescription();
    // Locations 0 to 6 at binding 0, one per field in order.
    static std::vector<VkVertexInputAttributeDescription> AttributeDescriptions();
};

static_assert(sizeof(Vertex) == 92, "the vertex is 92 bytes, tightly packed");
