/*
 * Collects debug lines on the CPU, draws them in the lighting pass and passes debug texts to a
 * font. The shape functions break their shape into segments, and Append writes the end points into
 * one shared vertex array with a running count. CopyToGpu then copies that array into the buffer
 * region of a frame slot, and RecordDraw draws from the region copied last. Shapes therefore have
 * to be added before CopyToGpu, since RecordDraw uses the current count. Texts take a separate
 * path through DrawText, which echoes them to the output and builds them in a font.
 */
#include "EngineLib/Graphics/Gizmo.h"
#include "EngineLib/Graphics/VulkanFont.h"

#include "EngineLib/Core/CallTrace.h"
#include "EngineLib/Core/Output.h"
#include "EngineLib/Core/StateReset.h"
#include "EngineLib/Graphics/VulkanDescriptorLayoutTable.h"
#include "EngineLib/Graphics/VulkanFrame.h"
#include "EngineLib/Graphics/VulkanRenderPassTable.h"
#include "EngineLib/Objects/RawFolderLoader.h"

#include <array>
#include <cmath>
#include <cstring>
#include <exception>
#include <iostream>
#include <vector>

// CopyToGpu uses the frame slot as region number, so fewer regions than slots would leave some
// frames without a copy.
static_assert(Gizmo::kRegionCount == VulkanFrame::kSlotCount, "one vertex region per frame in flight");

namespace {

constexpr float kPi = 3.1415927f;
const Color kYellow(1.0f, 1.0f, 0.0f, 1.0f);
const Vector3D kX(1.0f, 0.0f, 0.0f);
const Vector3D kY(0.0f, 1.0f, 0.0f);
const Vector3D kZ(0.0f, 0.0f, 1.0f);

// The angles 0, 30, ..., 360 degrees in radians, accumulated in single precision from 0.
const std::array<float, 13> &Angles() {
    // The step is pi / 6, so 13 entries bound 12 arcs. Entry 6 is about pi, which the capsule's
    // half circles rely on, and entry 12 is about 2 pi, which closes a ring up to rounding.
    static const std::array<float, 13> angles = [] {
        std::array<float, 13> list{};
        float angle = 0.0f;
        for (float &value : list) {
            value = angle;
            angle += 0.5235988f;
        }
        return list;
    }();
    return angles;
}

std::string ShaderPath(const std::string &file) {
    return AssetRoot + "Shaders\\" + file;
}

void BuildVariant(VkExtent2D extent, uint32_t variant, bool recreate) {
    const std::vector<VkDescriptorSetLayout> layouts = VulkanDescriptorLayoutTable::LayoutsOf(Gizmo::Row().layout);
    const VkRenderPass pass = VulkanRenderPassTable::Pass(Gizmo::Row().pass);
    // The topology is part of the pipeline, so it must be set before the build. Variant 0 is for
    // triangles and variant 1 for lines; RecordDraw uses variant 1.
    Gizmo::Pipeline.topology = variant == 0 ? VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST : VK_PRIMITIVE_TOPOLOGY_LINE_LIST;
    if (recreate) {
        Gizmo::Pipeline.Recreate(extent.width, extent.height, layouts, pass, variant);
    } else {
        Gizmo::Pipeline.Create(extent.width, extent.height, layouts, pass, variant);
    }
}

} // namespace

const PipelineRow &Gizmo::Row() {
    static const PipelineRow row = [] {
        PipelineRow r{"Gizmo", "GizmoUnlitVertex.spv", "GizmoUnlitFragment.spv", RenderPassId::Lighting};
        // Line polygon mode draws triangles as outlines and needs the device feature
        // fillModeNonSolid.
        r.polygonMode = VK_POLYGON_MODE_LINE;
        r.cull = VK_CULL_MODE_NONE;
        // Four bytes for the vertex stage: the camera slot that RecordDraw pushes as an int32_t.
        r.push = {{VK_SHADER_STAGE_VERTEX_BIT, 0, 4}};
        r.layout = PipelineLayoutId::Scene;
        return r;
    }();
    return row;
}

void Gizmo::Init(VkExtent2D extent) {
    // A fresh record for every start-up, as static initialisation made it; only these settings change.
    Pipeline = VulkanPipeline();
    try {
        Pipeline.SetShaders(ShaderPath(Row().vertexShader), ShaderPath(Row().fragmentShader));
    } catch (const std::exception &error) {
        Output::Stream() << error.what() << std::endl;
    }
    Pipeline.pushConstantRanges.clear();
    for (const PushRange &range : Row().push) {
        // The row stores where a range ends while Vulkan wants its size: offset 0 and end 4 give
        // size 4.
        Pipeline.pushConstantRanges.push_back({range.stages, range.offset, range.end - range.offset});
    }
    Pipeline.polygonMode = Row().polygonMode;
    Pipeline.cullMode = Row().cull;
    BuildVariant(extent, 0, false);
    BuildVariant(extent, 1, false);

    // Every region starts as a copy of the (default-constructed) array.
    std::vector<Vertex> initial(static_cast<size_t>(kMaxVertices) * kRegionCount);
    // The regions lie one after another, kMaxVertices vertices each, so region 2 starts at vertex
    // 2 * kMaxVertices.
    for (uint32_t region = 0; region < kRegionCount; ++region) {
        std::memcpy(initial.data() + static_cast<size_t>(region) * kMaxVertices, Vertices, kArrayBytes);
    }
    VertexBuffer.UploadVertices(initial.data(), static_cast<int>(initial.size()));
    MappedVertices = nullptr;
    DrawRegion = 0;
    // The whole buffer is mapped once and stays mapped until Destroy. When mapping fails the
    // pointer is null and CopyToGpu does nothing.
    if (VertexBuffer.buffer != VK_NULL_HANDLE &&
        VertexBuffer.Map(kArrayBytes * kRegionCount, &MappedVertices) != VK_SUCCESS) {
        MappedVertices = nullptr;
        Output::Stream() << "Failed to map the gizmo vertex buffer" << std::endl;
    }
}

void Gizmo::RecreateVariant(VkExtent2D extent, uint32_t variant) {
    BuildVariant(extent, variant, true);
}

void Gizmo::Destroy() {
    Pipeline.Destroy();
    // The mapping is ended while the buffer's memory still exists.
    if (MappedVertices != nullptr) {
        VertexBuffer.Unmap();
        MappedVertices = nullptr;
    }
    VertexBuffer.Destroy();
}

void Gizmo::Append(const Vector3D &position, const Color &colour) {
    // A full array drops further vertices silently, so shapes drawn late in a crowded frame may be
    // missing or cut short.
    if (VertexCount >= kMaxVertices) {
        return;
    }
    Vertex &vertex = Vertices[VertexCount++];
    // Clears what an earlier use of this element left in fields that are not set below.
    vertex = Vertex();
    vertex.position[0] = position.x;
    vertex.position[1] = position.y;
    vertex.position[2] = position.z;
    vertex.colour[0] = colour.r;
    vertex.colour[1] = colour.g;
    vertex.colour[2] = colour.b;
    vertex.colour[3] = colour.a;
}

// The line list pairs vertices in order, so both ends must be appended one right after the other.
void Gizmo::Segment(const Vector3D &from, const Vector3D &to, const Color &colour) {
    Append(from, colour);
    Append(to, colour);
}

// One instance, made at the first call and owned here, gives callers the drawing functions through
// the DebugDraw interface. The object forwards to the static functions, so both ways fill the same
// vertex array.
DebugDraw *Gizmo::Drawer() {
    static Gizmo drawer;
    return &drawer;
}

void Gizmo::Line(const Vector3D &from, const Vector3D &to, const Color &colour) {
    DrawLine(from, to, colour);
}

void Gizmo::Box(const Matrix4x4 &matrix) {
    DrawBox(matrix);
}

void Gizmo::Sphere(const Vector3D &centre, float diameter, const Color &colour) {
    DrawSphere(centre, diameter, colour);
}

void Gizmo::Circle(const Vector3D &centre, float diameter, const Vector3D &normal, const Color &colour) {
    DrawCircle(centre, diameter, normal, colour);
}

void Gizmo::Capsule(const Vector3D &centre, float diameter, float height) {
    DrawCapsule(centre, diameter, height);
}

void Gizmo::DrawLine(const Vector3D &from, const Vector3D &to, const Color &colour) {
    Segment(from, to, colour);
}

void Gizmo::DrawBox(const Matrix4x4 &matrix) {
    // A cube of side 1 around the origin; the matrix gives it its size, rotation and place.
    // Corners 0 to 3 are the face at z = -0.5 and 4 to 7 the one at z = 0.5.
    const Vector3D corners[8] = {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f},
                                 {-0.5f, -0.5f, 0.5f},  {0.5f, -0.5f, 0.5f},  {0.5f, 0.5f, 0.5f},  {-0.5f, 0.5f, 0.5f}};
    Vector3D p[8];
    for (int i = 0; i < 8; ++i) {
        p[i] = matrix.TransformPoint(corners[i]);
    }
    // Each pair is one edge by corner number, 12 edges and so 24 vertices.
    static constexpr int kEdges[12][2] = {{0, 1}, {0, 3}, {0, 4}, {1, 2}, {3, 2}, {3, 7},
                                          {4, 7}, {4, 5}, {6, 7}, {6, 5}, {6, 2}, {1, 5}};
    for (const auto &edge : kEdges) {
        Segment(p[edge[0]], p[edge[1]], kYellow);
    }
}

void Gizmo::DrawSphere(const Vector3D &centre, float diameter, const Color &colour) {
    const float r = diameter * 0.5f;
    const std::array<float, 13> &t = Angles();
    // Draws one circle of 12 chords in the plane of two perpendicular unit axes, starting on
    // cosAxis. With diameter 2 and the axes Y and Z, the first chord runs from (0, 1, 0) to about
    // (0, 0.87, 0.5) around the centre. Three rings take 72 vertices.
    const auto ring = [&](const Vector3D &cosAxis, const Vector3D &sinAxis) {
        for (int k = 0; k < 12; ++k) {
            Segment(centre + r * (std::cos(t[k]) * cosAxis + std::sin(t[k]) * sinAxis),
                    centre + r * (std::cos(t[k + 1]) * cosAxis + std::sin(t[k + 1]) * sinAxis), colour);
        }
    };
    ring(kY, kZ);
    ring(kY, kX);
    ring(kZ, kX);
}

void Gizmo::DrawCircle(const Vector3D &centre, float diameter, const Vector3D &normal, const Color &colour) {
    const float r = diameter * 0.5f;
    Vector3D n = normal;
    n.Normalize();
    Vector3D u = n.Cross(kZ);
    // A normal along Z has a zero cross product with Z and would leave no direction to normalise,
    // so Y is used instead. For the normal (0, 0, 1) this gives u = (-1, 0, 0) and v = (0, -1, 0).
    if (u.LengthSquared() == 0.0f) {
        u = n.Cross(kY);
    }
    u.Normalize();
    const Vector3D v = n.Cross(u);
    const std::array<float, 13> &t = Angles();
    for (int k = 0; k < 12; ++k) {
        Segment(centre + r * (std::cos(t[k]) * v + std::sin(t[k]) * u),
                centre + r * (std::cos(t[k + 1]) * v + std::sin(t[k + 1]) * u), colour);
    }
}

void Gizmo::DrawCone(const Vector3D &apex, const Vector3D &direction, float &range, float &angleDegrees) {
    // The angle is measured from the axis to the side, half the full opening: 45 degrees and a
    // range of 10 give a base radius of about 10.
    const float rho = std::tan(angleDegrees * kPi / 180.0f) * range;
    // The unit copy is used only for the base's axes; as in DrawCircle, Y replaces Z when the
    // direction lies along Z.
    const Vector3D d = direction.Normalized();
    Vector3D u = d.Cross(kZ);
    if (u.LengthSquared() == 0.0f) {
        u = d.Cross(kY);
    }
    u.Normalize();
    const Vector3D w = d.Cross(u);
    // The base lies range times the given (unnormalised) direction away from the apex.
    const Vector3D base = apex - range * direction;
    const std::array<float, 13> &t = Angles();
    const auto q = [&](float angle) { return base + rho * (std::cos(angle) * w + std::sin(angle) * u); };
    for (int k = 0; k < 12; ++k) {
        // Each step adds a base chord and the lines from both its ends to the apex, six vertices,
        // so a cone takes 72.
        Segment(q(t[k]), q(t[k + 1]), kYellow);
        Segment(q(t[k]), apex, kYellow);
        Segment(q(t[k + 1]), apex, kYellow);
    }
}

void Gizmo::DrawCapsule(const Vector3D &centre, float diameter, float height) {
    const float r = diameter * 0.5f;
    // The height is the distance between the centres of the two caps, so the whole capsule is
    // height plus diameter long. Diameter 1 and height 2 put the cap centres 1 above and below the
    // centre and the tips at 1.5.
    const float h = height * 0.5f;
    const Vector3D top = centre + Vector3D(0.0f, h, 0.0f);
    const Vector3D bottom = centre - Vector3D(0.0f, h, 0.0f);
    const std::array<float, 13> &t = Angles();
    // The half circles over the two caps, in the Y-Z plane and then in the X-Y plane.
    for (const Vector3D &side : {kZ, kX}) {
        // Six steps cover 0 to 180 degrees. The sine is then not negative, so the top arc bulges
        // upwards, and the negated sine turns the bottom arc downwards.
        for (int k = 0; k < 6; ++k) {
            Segment(top + r * (std::sin(t[k]) * kY + std::cos(t[k]) * side),
                    top + r * (std::sin(t[k + 1]) * kY + std::cos(t[k + 1]) * side), kYellow);
            Segment(bottom + r * (-std::sin(t[k]) * kY + std::cos(t[k]) * side),
                    bottom + r * (-std::sin(t[k + 1]) * kY + std::cos(t[k + 1]) * side), kYellow);
        }
    }
    // The two horizontal rings.
    for (int k = 0; k < 12; ++k) {
        const Vector3D a = r * (std::sin(t[k]) * kX + std::cos(t[k]) * kZ);
        const Vector3D b = r * (std::sin(t[k + 1]) * kX + std::cos(t[k + 1]) * kZ);
        Segment(top + a, top + b, kYellow);
        Segment(bottom + a, bottom + b, kYellow);
    }
    // Four straight sides join the rings at the points where the half circles end. The capsule
    // comes to 52 segments, or 104 vertices.
    for (const Vector3D &a : {kZ, kX, -kX, -kZ}) {
        Segment(top + r * a, bottom + r * a, kYellow);
    }
}

void Gizmo::DrawArrow(const Vector3D &position, const Vector3D &direction) {
    // A direction equal to +Z would give a zero cross product with Z, so -X is the helper axis in
    // that case.
    const Vector3D a = direction.Dot(kZ) == 1.0f ? -kX : kZ;
    const Vector3D u = a.Cross(direction).Normalized();
    const Vector3D v = direction.Cross(u);
    const std::array<float, 13> &t = Angles();
    // For a unit direction this is a circle of radius 1 around the position, and the lines below
    // carry it 2 units along the direction: the arrow is an open tube with no tip.
    const auto q = [&](float angle) { return position + std::cos(angle) * u + std::sin(angle) * v; };
    for (int k = 0; k < 12; ++k) {
        Segment(q(t[k]), q(t[k + 1]), kYellow);
        Segment(q(t[k]), q(t[k]) + 2.0f * direction, kYellow);
        Segment(q(t[k + 1]), q(t[k + 1]) + 2.0f * direction, kYellow);
    }
}

// The vertices themselves stay in the array, since the count alone decides what is drawn.
// Forgetting the printed lines makes the next text at any position print in full.
void Gizmo::Reset() {
    VertexCount = 0;
    LastText = GizmoTextRequest{};
    TextCount = 0;
    PrintedLines.clear();
}

const StateReset kGizmoReset(ResetStage::Renderer, "Gizmo", &Gizmo::Reset);

void Gizmo::DrawText(const std::string &text, const Vector2D &position, float size, float lineSpacing,
                     const Color &colour) {
    CallTrace::Note("Gizmo::DrawText");
    LastText = GizmoTextRequest{text, position, size, lineSpacing, colour};
    ++TextCount;
    ShowText(LastText);
    // A screen-space text at the position (the translation in the last row of the transform), for the debug font.
    // A text that no longer fits into the font's arrays this frame is not drawn.
    TextDrawRequest request;
    request.transform[12] = position.x;
    request.transform[13] = position.y;
    request.colour = colour;
    request.text = text;
    request.fontSize = size;
    request.lineSpacing = lineSpacing;
    request.isScreenSpace = 1;
    // Has to name the same font as the FontSlots element that builds the text below.
    request.fontIndex = 1;
    FontSlots[1].BuildText(request);
}

// The text is also written to standard output, so loading texts and the overlay can be followed from a terminal or
// a headless run: of a text drawn again at its place, only the lines that changed since it was last written (a text
// drawn every frame, such as the overlay with its frame rate, would otherwise flood the terminal).
void Gizmo::ShowText(const GizmoTextRequest &request) {
    // The key is the exact position, so two texts drawn at one place share an entry and each is
    // compared with the other's lines. A new position gets an empty entry, and all its lines are
    // printed.
    std::vector<std::string> &printed = PrintedLines[{request.position.x, request.position.y}];
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        // Splits at line breaks and keeps empty lines: "a\n" gives "a" and an empty line, and an
        // empty text gives one empty line.
        const size_t end = request.text.find('\n', start);
        lines.push_back(request.text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        // Lines are compared by their number, so a line inserted at the top shifts the others and
        // prints them again. Lines that have disappeared print nothing.
        if (i >= printed.size() || printed[i] != lines[i]) {
            Output::Stream() << lines[i] << std::endl;
        }
    }
    // Replaces the whole list, so a text that got shorter leaves no old lines to compare with next
    // time.
    printed = std::move(lines);
}

void Gizmo::CopyToGpu(uint32_t frameSlot) {
    // Without a copy DrawRegion keeps its value, so a later draw reads the region filled before.
    if (MappedVertices == nullptr || frameSlot >= kRegionCount) {
        return;
    }
    // Copies the full array whatever the vertex count. Writing only to this slot's region leaves
    // alone the ones that other frames in flight may still be reading.
    std::memcpy(static_cast<uint8_t *>(MappedVertices) + frameSlot * kArrayBytes, Vertices, kArrayBytes);
    DrawRegion = frameSlot;
}

void Gizmo::RecordDraw(VkCommandBuffer commandBuffer, VkDescriptorSet frameSet, int32_t cameraSlot, VkExtent2D extent) {
    if (Pipeline.pipelines[1] == VK_NULL_HANDLE) {
        return;
    }
    // The set is bound through the layout of variant 1, the same one that the pipeline and the
    // push constant below use.
    vkCmdBindDescriptorSets(commandBuffer, VK_PIPELINE_BIND_POINT_GRAPHICS, Pipeline.pipelineLayouts[1], 0, 1,
                            &frameSet, 0, nullptr);
    Pipeline.Bind(commandBuffer, 1,
                  {0.0f, 0.0f, static_cast<float>(extent.width), static_cast<float>(extent.height), 0.0f, 1.0f},
                  {{0, 0}, extent});
    // Tested after the binds, so a frame without lines still leaves this pipeline and set bound on
    // the command buffer.
    if (VertexCount == 0 || VertexBuffer.buffer == VK_NULL_HANDLE) {
        return;
    }
    vkCmdPushConstants(commandBuffer, Pipeline.pipelineLayouts[1], VK_SHADER_STAGE_VERTEX_BIT, 0, sizeof(cameraSlot),
                       &cameraSlot);
    // Byte offset of the region last filled, so the draw can count its vertices from 0.
    const VkDeviceSize offset = DrawRegion * kArrayBytes;
    vkCmdBindVertexBuffers(commandBuffer, 0, 1, &VertexBuffer.buffer, &offset);
    vkCmdDraw(commandBuffer, static_cast<uint32_t>(VertexCount), 1, 0, 0);
}
