#pragma once
#include "EngineLib/Core/Vector3D.h"
#include "EngineLib/Graphics/VulkanBuffer.h"
#include "EngineLib/Objects/Component.h"

#include <cstdint>
#include <vector>

// Test double of the trail renderer: its trail points, indexTexture, its mapped vertex buffer (128 trail vertices
// of 36 bytes) and the slot it holds in the real trail-renderer registry. Tests only.
class TrailRenderer : public Component {
    COMPONENT_TYPE(TrailRenderer);

public:
    static constexpr uint64_t kVertexBytes = 128 * 36;

    struct TrailPoint {
        Vector3D position;
        Vector3D direction;
        float life = 0.0f;
    };

    std::vector<TrailPoint> trailPoints;
    uint32_t indexTexture = 0xFFFFFFFFu;
    VulkanBuffer vertexBuffer;
    int32_t slot = -1;

    TrailRenderer() = default;
    TrailRenderer(const TrailRenderer &source);
    // Hands the vertex buffer to the release list and gives the slot back.
    ~TrailRenderer() override;
    void OnLoad() override;
    void OnInstantiate() override;

    // Makes the vertex buffer afresh (nothing without a device).
    void CreateVertexBuffer();
};
