#pragma once
#include <array>
#include <cstdint>

// The preview of a material graph as the frame gather reads it: the five texture slots a mesh renderer naming
// the graph is drawn with instead of its own (albedo, normal, emissive, metallic, roughness; -1 for none), and the
// preview's number.
struct MaterialPreview {
    std::array<int32_t, 5> textureIndices{-1, -1, -1, -1, -1};
    int32_t previewIndex = -1;
};
