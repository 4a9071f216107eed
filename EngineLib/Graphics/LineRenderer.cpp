/*
 * Turns a list of points into the vertices of a four-sided tube and copies them into mapped
 * memory. The load operations take a registry slot; the buffer comes separately through
 * CreateVertexBuffer, and Rebuild does nothing until that has mapped it. From then on each update
 * runs Rebuild, which has BuildVertices fill vertices_ and then copies the whole array.
 * BuildVertices takes two side directions per point from ComputeDirections and the colours at each
 * segment's ends from ColourAt.
 */
#include "EngineLib/Graphics/LineRenderer.h"

#include "EngineLib/Core/Output.h"
#include "EngineLib/Graphics/Gizmo.h"
#include "EngineLib/Graphics/MappedComponentBuffer.h"
#include "EngineLib/Graphics/VulkanSlotRegistries.h"
#include "EngineLib/Objects/ComponentType.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Transform.h"

#include <algorithm>
#include <cstring>

static_assert(sizeof(LineRenderer::LineVertex) == 28, "the line pipeline reads 28-byte vertices");
static_assert(LineRenderer::kVertexBytes == 17920);
static_assert(LineRenderer::kVertexCount == LineRenderer::kMaxPoints * LineRenderer::kVerticesPerSegment);

// clang-format off
PROPERTY_TABLE(LineRenderer,
    PROPERTY_BASE(Component),
    PROPERTY(points),
    PROPERTY(colorStart),
    PROPERTY(colorEnd),
    PROPERTY(thickness),
    PROPERTY(glowStrength),
    PROPERTY(isLocal).Text("If true, the points will be calculated with respect to the gameobject"),
    PROPERTY(fadeScreen).Text("If true, the fading will be done in relationship to how close to the top of the screen the line is"),
    PROPERTY(fadeScreenFactor).Text("How close to the top must the line be to start fading"));
// clang-format on

COMPONENT_REGISTRY_ENTRY(LineRenderer)

namespace {

void Store(LineRenderer::LineVertex &vertex, const Vector3D &position, const Color &colour) {
    vertex.position[0] = position.x;
    vertex.position[1] = position.y;
    vertex.position[2] = position.z;
    vertex.colour[0] = colour.r;
    vertex.colour[1] = colour.g;
    vertex.colour[2] = colour.b;
    vertex.colour[3] = colour.a;
}

} // namespace

LineRenderer::LineRenderer() = default;

// The buffer and the slot are left out because the destructor gives back what a component holds;
// sharing them would release them twice.
LineRenderer::LineRenderer(const LineRenderer &source)
    : Component(source), points(source.points), colorStart(source.colorStart), colorEnd(source.colorEnd),
      thickness(source.thickness), glowStrength(source.glowStrength), isLocal(source.isLocal),
      fadeScreen(source.fadeScreen), fadeScreenFactor(source.fadeScreenFactor) {}

LineRenderer::~LineRenderer() {
    // The buffer may still be read by a frame on the GPU: the release list destroys it when that is over.
    MappedComponentBuffer::Release(vertexBuffer);
    // The slot is given back only while the registry still lists this object there, so an entry
    // that belongs to another renderer is left alone.
    if (slot >= 0 && slot < kSlotCount &&
        VulkanSlotRegistries::LineRenderers.slots[static_cast<size_t>(slot)] == this) {
        VulkanSlotRegistries::LineRenderers.Release(slot);
    }
    slot = -1;
    points.clear();
}

void LineRenderer::OnLoad() {
    RegisterWithRenderer();
}

void LineRenderer::OnInstantiate() {
    RegisterWithRenderer();
}

void LineRenderer::OnUpdate() {
    Rebuild();
}

void LineRenderer::OnEditorUpdate() {
    Rebuild();
}

void LineRenderer::RegisterWithRenderer() {
    // Both load operations come here; the check keeps a second call from taking another slot.
    if (slot < 0) {
        slot = VulkanSlotRegistries::RegisterLineRenderer(this);
    }
}

void LineRenderer::CreateVertexBuffer() {
    MappedComponentBuffer::Create(vertexBuffer, vertices_.data(), kVertexBytes);
}

size_t LineRenderer::DrawnPointCount() const {
    return std::min(points.size(), kMaxPoints);
}

void LineRenderer::ComputeDirections(const Vector3D *points, size_t count, const Vector3D &xAxis,
                                     const Vector3D &forward, std::array<Vector3D, kMaxPoints> &first,
                                     std::array<Vector3D, kMaxPoints> &second) {
    // Starting from zero lets a point's first segment set its direction alone, since half of b
    // normalises back to b's direction. An inner point is then averaged with its second segment.
    first.fill(Vector3D(0.0f, 0.0f, 0.0f));
    second.fill(Vector3D(0.0f, 0.0f, 0.0f));
    count = std::min(count, kMaxPoints);
    for (size_t i = 0; i + 1 < count; ++i) {
        const Vector3D d = (points[i + 1] - points[i]).Normalized();
        // a is at right angles to the segment, and b to both. With d = (0, 0, 1) and xAxis = (1,
        // 0, 0), a is (0, 1, 0) and b is (-1, 0, 0).
        Vector3D a = d.Cross(xAxis);
        if (a == Vector3D(0.0f, 0.0f, 0.0f)) {
            // A segment along the X axis: the forward vector orients the tube instead.
            a = d.Cross(forward);
        }
        const Vector3D b = d.Cross(a);
        first[i] = ((b + first[i]) / 2.0f).Normalized();
        // The end point gets this segment's sides too, so that the two segments meeting there
        // share one cross-section and the tube stays joined.
        first[i + 1] = ((b + first[i + 1]) / 2.0f).Normalized();
        second[i] = ((a + second[i]) / 2.0f).Normalized();
        second[i + 1] = ((a + second[i + 1]) / 2.0f).Normalized();
    }
}

Color LineRenderer::ColourAt(float t) const {
    const Color from = colorStart.RGBToHSV();
    const Color to = colorEnd.RGBToHSV();
    // With hue as a plain number, 350 to 10 degrees passes through 180 at t = 0.5, not through 0.
    // Alpha is no part of HSV and is mixed directly.
    Color mixed(from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
                colorStart.a + (colorEnd.a - colorStart.a) * t);
    mixed.HSVToRGB();
    return mixed;
}

bool LineRenderer::BuildVertices(const Vector3D &ownerPosition, const Vector3D &xAxis, const Vector3D &forward) {
    const size_t count = DrawnPointCount();
    // This also keeps count - 1 below from wrapping round when there are no points.
    if (count < 2) {
        return false;
    }
    if (points.size() > kMaxPoints && !pointOverflowReported_) {
        pointOverflowReported_ = true;
        GameObject *owner = owner_.Get();
        Output::Stream() << "Line renderer on \"" << (owner != nullptr ? owner->name_ : std::string()) << "\" has "
                         << points.size() << " points; only the first " << kMaxPoints << " are drawn" << std::endl;
    }
    std::array<Vector3D, kMaxPoints> first;
    std::array<Vector3D, kMaxPoints> second;
    ComputeDirections(points.data(), count, xAxis, forward, first, second);

    // Only the owner's position moves local points; its rotation and scale do not.
    const Vector3D offset = isLocal ? ownerPosition : Vector3D(0.0f, 0.0f, 0.0f);
    const float t = thickness;
    const size_t segments = count - 1;
    for (size_t j = 0; j < segments; ++j) {
        const Vector3D p0 = points[j] + offset;
        const Vector3D p1 = points[j + 1] + offset;
        // Colour follows the point's index, not the distance: 5 points make 4 segments, and
        // segment 1 runs from t = 0.25 to t = 0.5 however long it is.
        const Color c0 = ColourAt(static_cast<float>(j) / static_cast<float>(segments));
        const Color c1 = ColourAt(static_cast<float>(j + 1) / static_cast<float>(segments));
        // The corners alternate between the segment's two ends while going round the four sides,
        // so even ones take c0 and odd ones c1. The last pair repeats the first to close the tube.
        const Vector3D corners[kVerticesPerSegment] = {
            p0 - first[j] * t, p1 - first[j + 1] * t, p0 - second[j] * t, p1 - second[j + 1] * t,
            p0 + first[j] * t, p1 + first[j + 1] * t, p0 + second[j] * t, p1 + second[j + 1] * t,
            p0 - first[j] * t, p1 - first[j + 1] * t,
        };
        // At most 64 points give 63 segments, so no more than 630 of the 640 vertices are written.
        LineVertex *segment = &vertices_[j * kVerticesPerSegment];
        for (size_t k = 0; k < kVerticesPerSegment; ++k) {
            Store(segment[k], corners[k], k % 2 == 0 ? c0 : c1);
        }
    }
    return true;
}

void LineRenderer::Rebuild() {
    if (vertexBuffer.mapped == nullptr || points.size() < 2) {
        return;
    }
    Transform *transform = GetTransform();
    if (transform == nullptr) {
        return;
    }
    if (BuildVertices(transform->GetPosition(), -transform->GetRight(), transform->GetForward())) {
        // A frame still in flight may read the buffer while it is written: at worst one frame shows a mix of two
        // frames' lines.
        std::memcpy(vertexBuffer.mapped, vertices_.data(), kVertexBytes);
    }
}

// Shows both side directions at each drawn point, each drawn both ways: first in red, second in
// blue. Thickness does not scale these lines.
void LineRenderer::DrawGizmo() {
    const size_t count = DrawnPointCount();
    if (vertexBuffer.buffer == VK_NULL_HANDLE || count < 2) {
        return;
    }
    Transform *transform = GetTransform();
    if (transform == nullptr) {
        return;
    }
    std::array<Vector3D, kMaxPoints> first;
    std::array<Vector3D, kMaxPoints> second;
    ComputeDirections(points.data(), count, -transform->GetRight(), transform->GetForward(), first, second);
    const Color red(1.0f, 0.0f, 0.0f, 1.0f);
    const Color blue(0.0f, 0.0f, 1.0f, 1.0f);
    for (size_t i = 0; i < count; ++i) {
        Gizmo::DrawLine(points[i], points[i] + first[i], red);
        Gizmo::DrawLine(points[i], points[i] - first[i], red);
        Gizmo::DrawLine(points[i], points[i] + second[i], blue);
        Gizmo::DrawLine(points[i], points[i] - second[i], blue);
    }
}
