/*
 * Keeps a spot light's derived data in step with its properties: the cosines of its cut-off
 * angles, a cone mesh with two GPU buffers, and the shadow matrices. OnLoad and OnInstantiate both
 * take a renderer slot, which the destructor gives back. GetCutOffs is where changes are noticed:
 * it compares the angles and the range with cached values and, on a difference, rebuilds the cone
 * and hands it to UploadCone. The shadow matrices have no cache and are computed on each call.
 */
#include "EngineLib/Graphics/SpotLight.h"

#include "EngineLib/Graphics/Gizmo.h"
#include "EngineLib/Graphics/MemoryUsageTable.h"
#include "EngineLib/Graphics/VulkanDevice.h"
#include "EngineLib/Graphics/VulkanMesh.h"
#include "EngineLib/Graphics/VulkanSlotRegistries.h"
#include "EngineLib/Objects/ComponentType.h"
#include "EngineLib/Objects/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// clang-format off
PROPERTY_TABLE(SpotLight,
    PROPERTY_BASE(Light),
    PROPERTY(cutOffInner),
    PROPERTY(cutOffOuter),
    PROPERTY(range),
    PROPERTY(enableGodRays),
    PROPERTY(marchCount).Text("Number of times jump from camera position to pixel position in the ray"),
    PROPERTY(marchDistance).Text("How far each jump moves"),
    PROPERTY(marchFactor).Text("How much the light contributes to the ray per jump"),
    PROPERTY(marchExponent).Text("How much the distance jump will increase over time"));
// clang-format on

COMPONENT_REGISTRY_ENTRY(SpotLight)

namespace {

// The render components' buffers are counted as Other in the memory report; VulkanBuffer counts what it makes as
// Buffer.
void CountAsOther(VulkanBuffer &buffer) {
    if (buffer.memory.handle == VK_NULL_HANDLE || buffer.memory.category == VulkanMemoryUsage::Other) {
        return;
    }
    // The amount leaves the old category before the field is overwritten, then enters the new one
    // with the same size, so the total over both stays equal.
    MemoryUsageTable::Remove(static_cast<int32_t>(buffer.memory.category), buffer.memory.size);
    buffer.memory.category = VulkanMemoryUsage::Other;
    MemoryUsageTable::Add(static_cast<int32_t>(buffer.memory.category), buffer.memory.size);
}

// Copies bytes into a buffer's memory through a mapping.
void Rewrite(VulkanBuffer &buffer, const void *source, uint64_t size) {
    void *data = nullptr;
    // Vulkan does not allow a mapping of zero bytes. When the mapping fails, the buffer keeps its
    // earlier contents.
    if (buffer.buffer == VK_NULL_HANDLE || size == 0 || buffer.Map(size, &data) != VK_SUCCESS) {
        return;
    }
    std::memcpy(data, source, size);
    buffer.Unmap();
}

} // namespace

SpotLight::SpotLight() = default;

SpotLight::SpotLight(const SpotLight &source)
    : Light(source), cutOffInner(source.cutOffInner), cutOffOuter(source.cutOffOuter), range(source.range),
      enableGodRays(source.enableGodRays), marchCount(source.marchCount), marchDistance(source.marchDistance),
      marchFactor(source.marchFactor), marchExponent(source.marchExponent) {
    castShadows = false;
}

SpotLight::~SpotLight() {
    VulkanSlotRegistries::SpotLights.Release(slotIndex_);
    slotIndex_ = -1;
    // The buffers may still be in use by a frame on the GPU: the release list destroys them when that is over.
    if (coneUploaded_) {
        ReleasedBuffers.push_back(coneVertexBuffer_);
        ReleasedBuffers.push_back(coneIndexBuffer_);
        coneVertexBuffer_ = VulkanBuffer{};
        coneIndexBuffer_ = VulkanBuffer{};
        coneUploaded_ = false;
    }
    coneVertices_.clear();
    coneIndices_.clear();
}

void SpotLight::OnLoad() {
    RegisterWithRenderer();
}

void SpotLight::OnInstantiate() {
    RegisterWithRenderer();
}

void SpotLight::RegisterWithRenderer() {
    // Two load hooks lead here, so the guard keeps a light from taking a second slot. After a
    // failed attempt the index is still -1 and the next call tries again.
    if (slotIndex_ < 0) {
        slotIndex_ = VulkanSlotRegistries::RegisterSpotLight(this);
    }
}

void SpotLight::DrawGizmo() {
    if (Transform *transform = GetTransform()) {
        Gizmo::DrawCone(transform->GetPosition(), transform->GetForward(), range, cutOffOuter);
    }
}

// The caches start at FLT_MAX, so the first call with ordinary settings computes everything. With
// the default angles of 25 and 35 degrees the results are about 0.906 and 0.819: the wider angle
// has the smaller cosine.
void SpotLight::GetCutOffs(float &innerCosine, float &outerCosine) {
    bool changed = false;
    // Written as "not equal" so that a NaN angle counts as changed too.
    if (!(cutOffInner == cachedCutOffInner_)) {
        cosCutOffInner_ = std::cos(cutOffInner * kPi / 180.0f);
        cachedCutOffInner_ = cutOffInner;
        changed = true;
    }
    innerCosine = cosCutOffInner_;
    if (!(cutOffOuter == cachedCutOffOuter_)) {
        cosCutOffOuter_ = std::cos(cutOffOuter * kPi / 180.0f);
        cachedCutOffOuter_ = cutOffOuter;
        changed = true;
    }
    outerCosine = cosCutOffOuter_;
    if (!(range == cachedRange_)) {
        cachedRange_ = range;
        changed = true;
    }
    // A change of any of the three values leads here, the inner angle included, though the cone's
    // shape depends on the range and the outer angle alone.
    if (changed) {
        coneVertices_.clear();
        coneIndices_.clear();
        VulkanMesh::BuildConeGeometry(coneVertices_, coneIndices_, range, cutOffOuter);
        UploadCone();
    }
}

void SpotLight::UploadCone() {
    if (VulkanDevice::Device == VK_NULL_HANDLE) {
        return;
    }
    if (coneUploaded_) {
        // The cone always has the same vertex and index counts, so the new one fits the existing buffers.
        Rewrite(coneVertexBuffer_, coneVertices_.data(), coneVertices_.size() * sizeof(Vertex));
        Rewrite(coneIndexBuffer_, coneIndices_.data(), coneIndices_.size() * sizeof(uint32_t));
        return;
    }
    coneVertexBuffer_.UploadVertices(coneVertices_);
    coneIndexBuffer_.UploadIndices(coneIndices_);
    // The recount comes after the uploads, which create the memory it moves. The rewrite path
    // above allocates nothing and needs none.
    CountAsOther(coneVertexBuffer_);
    CountAsOther(coneIndexBuffer_);
    coneUploaded_ = true;
}

Matrix4x4 SpotLight::ShadowProjection() const {
    // The doubling gives the full field of view and the 0.5 halves it again. For 35 degrees g is
    // about 0.700, so both scale entries become about 1.428.
    const float g = std::tan(cutOffOuter * 2.0f * kPi / 180.0f * 0.5f);
    // A far plane on the near plane would divide by zero.
    const float r = std::max(range, kMinShadowFar);
    Matrix4x4 p;
    p.m[0][0] = 1.0f / g;
    p.m[1][1] = 1.0f / g;
    // With a range of 10 these two entries are -11/9 and -20/9. A point 1 unit away then gets
    // depth -1 after the divide by w, and one 10 units away gets 1.
    p.m[2][2] = -(r + kShadowNear) / (r - kShadowNear);
    p.m[2][3] = -2.0f * r * kShadowNear / (r - kShadowNear);
    p.m[3][2] = -1.0f;
    p.m[3][3] = 0.0f;
    return p;
}

void SpotLight::GetShadowMatrices(Matrix4x4 &projection, Matrix4x4 &view) {
    projection = ShadowProjection().Transposed();
    Matrix4x4 v;
    if (Transform *transform = GetTransform()) {
        // Negating forward and right together is a half turn about the up axis, so the handedness
        // of the axes is kept; negating just one would mirror the view.
        v = Matrix4x4::ViewMatrix(transform->GetPosition(), -transform->GetForward(), transform->GetUp(),
                                  -transform->GetRight());
    }
    view = v.Transposed();
}
