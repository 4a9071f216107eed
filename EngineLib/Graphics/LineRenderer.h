#pragma once
#include "EngineLib/Core/Color.h"
#include "EngineLib/Core/Vector3D.h"
#include "EngineLib/Graphics/VulkanBuffer.h"
#include "EngineLib/Objects/Component.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// A polyline of up to 64 points drawn as a tube of square cross-section whose colour runs from colorStart to
// colorEnd. It never draws itself: every frame it rebuilds its fixed array of 640 vertices from its points and copies
// the array into its persistently mapped vertex buffer, which the renderer's gather hands to the line pipeline.
class LineRenderer : public Component {
    PROPERTY_CLASS(LineRenderer);
    COMPONENT_TYPE(LineRenderer);

public:
    static constexpr int32_t kSlotCount = 256;
    static constexpr size_t kMaxPoints = 64;
    static constexpr size_t kVerticesPerSegment = 10;
    static constexpr size_t kVertexCount = 640;

    // The line pipeline's vertex: colour at 0, position at 16.
    struct LineVertex {
        float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        float position[3] = {0.0f, 0.0f, 0.0f};
    };
    static constexpr uint64_t kVertexBytes = kVertexCount * sizeof(LineVertex);

    std::vector<Vector3D> points{Vector3D(0.0f, 0.0f, 0.0f)};
    Color colorStart{1.0f, 1.0f, 1.0f, 1.0f};
    Color colorEnd{1.0f, 1.0f, 1.0f, 1.0f};
    float thickness = 1.0f;   // distance of the tube's sides from the line
    int32_t glowStrength = 1; // kept and saved; the drawing does not use it
    bool isLocal = false;     // points are offsets from the owner's world position
    bool fadeScreen = false;
    float fadeScreenFactor = 0.0f; // fraction of the image's height, from its top, over which the line fades

    std::array<LineVertex, kVertexCount> vertices_{};
    VulkanBuffer vertexBuffer; // mapped (vertexBuffer.mapped) from creation to release
    int32_t slot = -1;         // line-renderer registry slot; -1 = not registered
    bool pointOverflowReported_ = false;

    LineRenderer();
    // The settings and the points copied; a fresh vertex array, no buffer, no slot.
    LineRenderer(const LineRenderer &source);
    // Hands the vertex buffer to the release list and gives the slot back.
    ~LineRenderer() override;

    void OnLoad() override;
    void OnInstantiate() override;
    void OnUpdate() override;
    void OnEditorUpdate() override;
    void DrawGizmo() override;

    // Takes a line slot when the component holds none; the renderer makes the buffer when it can.
    void RegisterWithRenderer();
    // Makes the mapped vertex buffer afresh from the vertex array (called by the renderer only).
    void CreateVertexBuffer();
    // The number of points the line draws: its points, at most 64.
    size_t DrawnPointCount() const;
    // Rebuilds the vertex array from the points and the settings, with the owner's world position (added when
    // isLocal), X axis and forward vector. Nothing with fewer than two points (false). Points past the 64th are not
    // used; the first time that happens one line names the object.
    bool BuildVertices(const Vector3D &ownerPosition, const Vector3D &xAxis, const Vector3D &forward);
    // The side directions of each point (first and second), from the first count points.
    static void ComputeDirections(const Vector3D *points, size_t count, const Vector3D &xAxis, const Vector3D &forward,
                                  std::array<Vector3D, kMaxPoints> &first, std::array<Vector3D, kMaxPoints> &second);
    // The colour at t along the line: colorStart and colorEnd mixed in HSV (hue as a plain number of degrees).
    Color ColourAt(float t) const;

private:
    // BuildVertices with the owner's transform, then the array into the mapped buffer.
    void Rebuild();
};
