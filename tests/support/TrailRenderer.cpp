/*
 * Stands in for the trail renderer by holding a slot in the renderer's registry and publishing a
 * reader function that fills a TrailView from its fields. Loading installs the reader and takes
 * the slot; destruction gives it back.
 */
#include "tests/support/TrailRenderer.h"

#include "EngineLib/Graphics/RenderComponentReaders.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "tests/support/MappedVertexBuffer.h"

// Slot, points and vertex buffer are left at their defaults: a copied slot would be released
// twice, once by each object.
TrailRenderer::TrailRenderer(const TrailRenderer &source) : Component(source), indexTexture(source.indexTexture) {}

TrailRenderer::~TrailRenderer() {
    if (slot >= 0 && slot < VulkanSlotRegistries::TrailRenderers.kCapacity) {
        testing_support::ReleaseVertexBuffer(vertexBuffer);
        VulkanCore::TrailRenderers.Release(slot);
    }
}

namespace {

void ReadTrail(TrailRenderer &renderer, TrailView &view) {
    view.component = &renderer;
    view.pointCount = renderer.trailPoints.size();
    view.indexTexture = renderer.indexTexture;
    // The view points into the renderer, so it must not outlive it.
    view.vertexBuffer = &renderer.vertexBuffer;
}

} // namespace

void TrailRenderer::OnLoad() {
    RenderComponentReaders::Trail = ReadTrail;
    // A second load keeps the slot already held.
    if (slot < 0) {
        slot = VulkanCore::RegisterTrailRenderer(this);
    }
}

void TrailRenderer::OnInstantiate() {
    OnLoad();
}

void TrailRenderer::CreateVertexBuffer() {
    testing_support::CreateMappedVertexBuffer(vertexBuffer, kVertexBytes);
}
