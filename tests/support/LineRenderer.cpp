/*
 * Stands in for the line renderer by taking a slot in the real registry on load and supplying the
 * callback that exposes its fields as a LineView. Destruction gives back both the buffer and the
 * slot.
 */
#include "tests/support/LineRenderer.h"

#include "EngineLib/Graphics/RenderComponentReaders.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "tests/support/MappedVertexBuffer.h"

// Slot and vertex buffer are not copied: the copy starts at slot -1 and registers itself when
// loaded, so two objects never release one slot.
LineRenderer::LineRenderer(const LineRenderer &source)
    : Component(source), points(source.points), fadeScreen(source.fadeScreen),
      fadeScreenFactor(source.fadeScreenFactor) {}

LineRenderer::~LineRenderer() {
    if (slot >= 0 && slot < VulkanSlotRegistries::LineRenderers.kCapacity) {
        testing_support::ReleaseVertexBuffer(vertexBuffer);
        VulkanCore::LineRenderers.Release(slot);
    }
}

namespace {

void ReadLine(LineRenderer &renderer, LineView &view) {
    view.component = &renderer;
    view.pointCount = renderer.points.size();
    view.fadeScreen = renderer.fadeScreen;
    view.fadeScreenFactor = renderer.fadeScreenFactor;
    view.vertexBuffer = &renderer.vertexBuffer;
}

} // namespace

void LineRenderer::OnLoad() {
    RenderComponentReaders::Line = ReadLine;
    // Loading twice keeps the slot already held.
    if (slot < 0) {
        slot = VulkanCore::RegisterLineRenderer(this);
    }
}

void LineRenderer::OnInstantiate() {
    OnLoad();
}

void LineRenderer::CreateVertexBuffer() {
    testing_support::CreateMappedVertexBuffer(vertexBuffer, kVertexBytes);
}
