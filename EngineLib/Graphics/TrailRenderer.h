#pragma once
#include "EngineLib/Core/Color.h"
#include "EngineLib/Core/Vector3D.h"
#include "EngineLib/Graphics/VulkanBuffer.h"
#include "EngineLib/Objects/Component.h"
#include "EngineLib/Properties/VulkanTextureData.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// A fading ribbon behind a moving object. While it emits it drops a point at the object's position every interval;
// each point lives for duration seconds, narrowing from factorStart to factorEnd and shifting from colorStart to
// colorEnd as it ages. Every frame it rebuilds two vertices per point into its fixed array of 128 and copies the array
// into its persistently mapped vertex buffer, which the renderer draws with the trail pipeline and the texture.
class TrailRenderer : public Component {
    PROPERTY_CLASS(TrailRenderer);
    COMPONENT_TYPE(TrailRenderer);

public:
    static constexpr int32_t kSlotCount = 256;
    static constexpr size_t kMaxPoints = 64;
    static constexpr size_t kVertexCount = 128;

    // The trail pipeline's vertex: position at 0, uv at 12, colour at 20.
    struct TrailVertex {
        float position[3] = {0.0f, 0.0f, 0.0f};
        float uv[2] = {0.0f, 0.0f};
        float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    };
    static constexpr uint64_t kVertexBytes = kVertexCount * sizeof(TrailVertex);

    struct TrailPoint {
        Vector3D position;
        Vector3D direction; // the owner's X axis when the point was dropped
        float life = 0.0f;  // seconds left
    };

    VulkanTextureData indexTexture{0xFFFFFFFFu}; // texture slot; all bits set = none
    float duration = 1.0f;                       // life of a point, seconds
    float interval = 0.1f;                       // seconds between two new points
    float thickness = 1.0f;                      // half-width at width factor 1
    float factorStart = 1.0f;                    // width factor of a new point
    float factorEnd = 0.0f;                      // width factor of a point at the end of its life
    Color colorStart{1.0f, 1.0f, 1.0f, 1.0f};
    Color colorEnd{1.0f, 1.0f, 1.0f, 1.0f};
    bool repeatTexture = false; // the texture once per point instead of once over the trail
    bool isEmitting = false;

    std::vector<TrailPoint> trailPoints; // oldest first, at most 64
    std::array<TrailVertex, kVertexCount> vertices_{};
    VulkanBuffer vertexBuffer; // mapped (vertexBuffer.mapped) from creation to release
    float emitTimer_ = 0.0f;
    int32_t slot = -1; // trail-renderer registry slot; -1 = not registered

    TrailRenderer();
    // Every setting copied; no points, a fresh vertex array, no buffer, emit timer 0, no slot.
    TrailRenderer(const TrailRenderer &source);
    // Hands the vertex buffer to the release list and gives the slot back.
    ~TrailRenderer() override;

    void OnLoad() override;
    void OnInstantiate() override;
    void OnUpdate() override;
    void OnEditorUpdate() override;

    // Takes a trail slot when the component holds none; the renderer makes the buffer when it can.
    void RegisterWithRenderer();
    // Makes the mapped vertex buffer afresh from the vertex array (called by the renderer only).
    void CreateVertexBuffer();
    // One frame of the trail with the game's clock (DeltaTime x TimeScale) and the owner's position and X axis.
    void UpdateTrail();
    // One frame of dt seconds: the points age and expire, a point is dropped at position (direction xAxis) when the
    // emit timer reaches the interval, and with more than one point the vertices are rebuilt.
    void UpdateTrail(float dt, const Vector3D &position, const Vector3D &xAxis);
    // Two vertices per point into the vertex array, then the array into the mapped buffer when there is one.
    void BuildVertices();
    // The width factor of a point with that much life left.
    float WidthFactor(float life) const;
};

template <> struct ObjectRefLookup<TrailRenderer> : ComponentRefLookup<TrailRenderer> {};
