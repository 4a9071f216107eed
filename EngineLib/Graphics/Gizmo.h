#pragma once
#include "EngineLib/Core/Color.h"
#include "EngineLib/Core/DebugDraw.h"
#include "EngineLib/Core/Matrix4x4.h"
#include "EngineLib/Core/Vector2D.h"
#include "EngineLib/Core/Vector3D.h"
#include "EngineLib/Graphics/Vertex.h"
#include "EngineLib/Graphics/VulkanBuffer.h"
#include "EngineLib/Graphics/VulkanPipeline.h"
#include "EngineLib/Graphics/VulkanPipelineTable.h"

#include <vulkan/vulkan.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The last screen text asked for, as its caller gave it.
struct GizmoTextRequest {
    std::string text;
    Vector2D position;
    float size = 0.0f;
    float lineSpacing = 0.0f;
    Color colour;
};

// Immediate-mode debug drawing: during a frame any code appends coloured world-space segments (two vertices each)
// to one fixed array; the frame copies the array to the GPU and draws it as a line list over the scene, then
// empties it. The outlines are built from segments here, on the CPU. The layers below the renderer draw through
// the debug-draw interface, which the gizmo implements; EngineHooks registers its drawer while the program starts.
class Gizmo : public DebugDraw {
public:
    static constexpr int32_t kMaxVertices = 16384;
    // Bytes of one copy of the whole array: 16384 x 92.
    static constexpr uint64_t kArrayBytes = static_cast<uint64_t>(kMaxVertices) * sizeof(Vertex);
    // The GPU buffer holds one copy of the array per frame in flight, so a frame the GPU still draws never reads
    // vertices the next frame is writing.
    static constexpr uint32_t kRegionCount = 2;

    static inline Vertex Vertices[kMaxVertices];
    static inline int32_t VertexCount = 0;
    static inline VulkanPipeline Pipeline;
    static inline VulkanBuffer VertexBuffer;
    // The persistent mapping of the whole of VertexBuffer's memory (every region).
    static inline void *MappedVertices = nullptr;
    // The region the last copy went to, which the recorded draw reads.
    static inline uint32_t DrawRegion = 0;

    static inline GizmoTextRequest LastText;
    static inline int TextCount = 0; // text requests since start-up
    // The lines last written to the terminal for the screen text at each position (x, y): a text drawn again at
    // its place writes only the lines that differ from those.
    static inline std::map<std::pair<float, float>, std::vector<std::string>> PrintedLines;

    // The pipeline's settings as a row: the gizmo shaders, lighting pass, polygon mode LINE, no culling, one
    // 4-byte vertex-stage push constant (the camera slot), the renderer's set layouts.
    static const PipelineRow &Row();

    // The drawer of the debug-draw interface: its shapes go to the arrays above.
    static DebugDraw *Drawer();

    // Builds the pipeline (variant 0 triangle list, variant 1 line list) for the lighting pass and the vertex
    // buffer, and maps it for the rest of the run. Failures are reported by the pipeline and buffer and Init goes
    // on regardless.
    static void Init(VkExtent2D extent);
    // The swap-chain rebuild of one variant for the new extent: 0 with the triangle list, 1 with the line list.
    static void RecreateVariant(VkExtent2D extent, uint32_t variant);
    // Shut-down: the pipeline, then the vertex buffer.
    static void Destroy();

    static void DrawLine(const Vector3D &from, const Vector3D &to, const Color &colour);
    // The unit cube (corners +-0.5) carried by the matrix, yellow.
    static void DrawBox(const Matrix4x4 &matrix);
    static void DrawSphere(const Vector3D &centre, float diameter, const Color &colour);
    static void DrawCircle(const Vector3D &centre, float diameter, const Vector3D &normal, const Color &colour);
    // Ring of radius tan(angle) x range at the base, apex - range x direction; yellow.
    static void DrawCone(const Vector3D &apex, const Vector3D &direction, float &range, float &angleDegrees);
    // Upright (axis along Y), yellow.
    static void DrawCapsule(const Vector3D &centre, float diameter, float height);
    // A unit ring around the position with twelve lines of twice the direction, yellow.
    static void DrawArrow(const Vector3D &position, const Vector3D &direction);
    // Screen text at a position in normalised screen coordinates; "\n" starts a new line.
    // Empties the frame's segments and forgets the texts seen so far (their count included).
    static void Reset();
    static void DrawText(const std::string &text, const Vector2D &position, float size, float lineSpacing,
                         const Color &colour);

    // Copies the whole array into the region of a frame in flight (the frame draws from it).
    static void CopyToGpu(uint32_t frameSlot);
    // Records the gizmo draw of a camera's lighting pass: binds the frame set with variant 1's layout and variant
    // 1's pipeline; with vertices in use, pushes the camera slot, binds the drawn region and draws them.
    static void RecordDraw(VkCommandBuffer commandBuffer, VkDescriptorSet frameSet, int32_t cameraSlot,
                           VkExtent2D extent);

    // The debug-draw interface: the same outlines as the calls above, into the same frame's segments.
    void Line(const Vector3D &from, const Vector3D &to, const Color &colour) override;
    void Box(const Matrix4x4 &matrix) override;
    void Sphere(const Vector3D &centre, float diameter, const Color &colour) override;
    void Circle(const Vector3D &centre, float diameter, const Vector3D &normal, const Color &colour) override;
    void Capsule(const Vector3D &centre, float diameter, float height) override;

private:
    static void Append(const Vector3D &position, const Color &colour);
    static void Segment(const Vector3D &from, const Vector3D &to, const Color &colour);
    static void ShowText(const GizmoTextRequest &request);
};
