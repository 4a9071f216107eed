/*
 * Ages a list of trail points and turns them into pairs of coloured vertices for the GPU. Both
 * update hooks pass the clock and the owner's placement to UpdateTrail, which removes expired
 * points, may add one, and calls BuildVertices while at least two remain. The mapped buffer is
 * made separately, so a trail can run before it exists. Just the first two vertices per point are
 * current; the rest of the array keeps older data, as does all of it when fewer than two points
 * are left.
 */
#include "EngineLib/Graphics/TrailRenderer.h"

#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Graphics/MappedComponentBuffer.h"
#include "EngineLib/Graphics/VulkanSlotRegistries.h"
#include "EngineLib/Objects/ComponentType.h"
#include "EngineLib/Objects/Transform.h"

#include <algorithm>
#include <cstring>

// Nine floats of 4 bytes make 36, and 128 such vertices make the 4608 bytes below.
static_assert(sizeof(TrailRenderer::TrailVertex) == 36, "the trail pipeline reads 36-byte vertices");
static_assert(TrailRenderer::kVertexBytes == 4608);
static_assert(TrailRenderer::kVertexCount == 2 * TrailRenderer::kMaxPoints);

// clang-format off
PROPERTY_TABLE(TrailRenderer,
    PROPERTY_BASE(Component),
    PROPERTY(indexTexture).Text("Texture applied to the trail"),
    PROPERTY(duration).Text("How long each point last along the trail"),
    PROPERTY(interval).Text("How often a point is added along the trail"),
    PROPERTY(thickness).Text("How thick the segment is"),
    PROPERTY(factorStart).Text("How thick the start of the segment is"),
    PROPERTY(factorEnd).Text("How thick the end of the segment is"),
    PROPERTY(colorStart).Text("Color of the start of the segment"),
    PROPERTY(colorEnd).Text("Color of the end of the segment"),
    PROPERTY(repeatTexture).Text("Whether the texture is stretched across the trail or repeated"),
    PROPERTY(isEmitting).Text("Is the trail active"));
// clang-format on

COMPONENT_REGISTRY_ENTRY(TrailRenderer)

TrailRenderer::TrailRenderer() {
    // Room for every point the trail may hold, so that emitting never allocates.
    trailPoints.reserve(kMaxPoints);
}

TrailRenderer::TrailRenderer(const TrailRenderer &source)
    : Component(source), indexTexture(source.indexTexture), duration(source.duration), interval(source.interval),
      thickness(source.thickness), factorStart(source.factorStart), factorEnd(source.factorEnd),
      colorStart(source.colorStart), colorEnd(source.colorEnd), repeatTexture(source.repeatTexture),
      isEmitting(source.isEmitting) {
    trailPoints.reserve(kMaxPoints);
}

TrailRenderer::~TrailRenderer() {
    // The buffer may still be read by a frame on the GPU: the release list destroys it when that is over.
    MappedComponentBuffer::Release(vertexBuffer);
    // The slot is released only while the registry still names this object there, so an index now
    // held by another trail is not freed.
    if (slot >= 0 && slot < kSlotCount &&
        VulkanSlotRegistries::TrailRenderers.slots[static_cast<size_t>(slot)] == this) {
        VulkanSlotRegistries::TrailRenderers.Release(slot);
    }
    slot = -1;
    trailPoints.clear();
}

void TrailRenderer::OnLoad() {
    RegisterWithRenderer();
}

void TrailRenderer::OnInstantiate() {
    RegisterWithRenderer();
}

void TrailRenderer::OnUpdate() {
    UpdateTrail();
}

void TrailRenderer::OnEditorUpdate() {
    UpdateTrail();
}

void TrailRenderer::RegisterWithRenderer() {
    if (slot < 0) {
        slot = VulkanSlotRegistries::RegisterTrailRenderer(this);
    }
}

void TrailRenderer::CreateVertexBuffer() {
    MappedComponentBuffer::Create(vertexBuffer, vertices_.data(), kVertexBytes);
}

void TrailRenderer::UpdateTrail() {
    Transform *transform = GetTransform();
    if (transform == nullptr) {
        return;
    }
    UpdateTrail(DeltaTime * TimeScale, transform->GetPosition(), -transform->GetRight());
}

void TrailRenderer::UpdateTrail(float dt, const Vector3D &position, const Vector3D &xAxis) {
    for (TrailPoint &point : trailPoints) {
        // Ageing comes before emission, so a new point starts with its full duration and expired
        // points make room before the size check.
        point.life -= dt;
    }
    // remove_if keeps the order of the survivors, and BuildVertices depends on that order to join
    // neighbours along the trail.
    trailPoints.erase(std::remove_if(trailPoints.begin(), trailPoints.end(),
                                     [](const TrailPoint &point) { return point.life <= 0.0f; }),
                      trailPoints.end());
    // With emission off, the existing points still age and run out, and the timer keeps its value.
    if (isEmitting) {
        emitTimer_ += dt;
        if (interval <= emitTimer_) {
            // The overshoot is dropped: at most one point a frame.
            emitTimer_ = 0.0f;
            // A full trail skips the new point and does not push out the oldest. A duration of 2 s
            // with a 0.02 s interval would want about 100 points, so drops are skipped until one
            // expires.
            if (trailPoints.size() < kMaxPoints) {
                trailPoints.push_back({position, xAxis, duration});
            }
        }
    }
    if (trailPoints.size() > 1) {
        BuildVertices();
    }
}

float TrailRenderer::WidthFactor(float life) const {
    // The share of life left: 1 for a new point, 0 at its end. It can exceed 1 when duration is
    // shortened after the point was dropped, hence the clamp. With factors 1 and 0, a quarter of
    // life left gives 0.25.
    const float c = life / duration;
    if (c <= 0.0f) {
        return factorEnd;
    }
    if (c >= 1.0f) {
        return factorStart;
    }
    return (1.0f - c) * factorEnd + c * factorStart;
}

void TrailRenderer::BuildVertices() {
    const size_t count = std::min(trailPoints.size(), kMaxPoints);
    if (count == 0) {
        return;
    }
    // Four points get u = 0, 0.25, 0.5 and 0.75 when stretched, and 0, 1, 2 and 3 when repeated.
    const float uStep = repeatTexture ? 1.0f : 1.0f / static_cast<float>(count);
    // Colours are blended as hue, saturation and value, so r, g and b hold those three until
    // HSVToRGB below. Alpha is blended from the original colours.
    const Color startHsv = colorStart.RGBToHSV();
    const Color endHsv = colorEnd.RGBToHSV();
    for (size_t i = 0; i < count; ++i) {
        const TrailPoint &point = trailPoints[i];
        const float c = point.life / duration;
        const float h = WidthFactor(point.life) * thickness;
        Color colour((1.0f - c) * endHsv.r + c * startHsv.r, (1.0f - c) * endHsv.g + c * startHsv.g,
                     (1.0f - c) * endHsv.b + c * startHsv.b, (1.0f - c) * colorEnd.a + c * colorStart.a);
        colour.HSVToRGB();
        const float u = static_cast<float>(i) * uStep;
        // h reaches to each side, so the ribbon is 2h wide for a direction of length 1. Point i
        // fills entries 2i and 2i + 1, with v = 0 on the minus side and 1 on the plus side.
        const Vector3D sides[2] = {point.position - point.direction * h, point.position + point.direction * h};
        for (size_t side = 0; side < 2; ++side) {
            TrailVertex &vertex = vertices_[2 * i + side];
            vertex.position[0] = sides[side].x;
            vertex.position[1] = sides[side].y;
            vertex.position[2] = sides[side].z;
            vertex.uv[0] = u;
            vertex.uv[1] = static_cast<float>(side);
            vertex.colour[0] = colour.r;
            vertex.colour[1] = colour.g;
            vertex.colour[2] = colour.b;
            vertex.colour[3] = colour.a;
        }
    }
    // Until the renderer has made the buffer the result stays in vertices_, which
    // CreateVertexBuffer later passes on.
    if (vertexBuffer.mapped != nullptr) {
        // A frame still in flight may read the buffer while it is written: at worst one frame shows a mix of two
        // frames' trails.
        std::memcpy(vertexBuffer.mapped, vertices_.data(), kVertexBytes);
    }
}
