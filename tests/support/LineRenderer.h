#pragma once
#include "EngineLib/Core/Vector3D.h"
#include "EngineLib/Graphics/VulkanBuffer.h"
#include "EngineLib/Objects/Component.h"

#include <cstdint>
#include <vector>

// Test double of the line renderer: the fields the renderer's gather reads, its mapped vertex buffer (640 line
// vertices of 28 bytes) and the slot it holds in the real line-renderer registry. Tests only.
class LineRenderer : public Component {
    COMPONENT_TYPE(LineRenderer);

public:
    static constexpr uint64_t kVertexBytes = 640 * 28;

    std::vector<Vector3D> points{Vector3D(0.0f, 0.0f, 0.0f)};
    bool fadeScreen = false;
    float fadeScreenFactor = 0.0f;
    VulkanBuffer vertexBuffer;
    int32_t slot = -1;

    LineRenderer() = default;
    LineRenderer(const LineRenderer &source);
    // Hands the vertex buffer to the release list and gives the slot back.
    ~LineRenderer() override;
    void OnLoad() override;
    void OnInstantiate() override;

    // Makes the vertex buffer afresh (nothing without a device).
    void CreateVertexBuffer();
};
