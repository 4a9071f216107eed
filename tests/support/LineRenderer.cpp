#include "tests/support/LineRenderer.h"

#include "EngineLib/Graphics/VulkanCore.h"
#include "tests/support/MappedVertexBuffer.h"

LineRenderer::LineRenderer(const LineRenderer &source)
    : Component(source), points(source.points), fadeScreen(source.fadeScreen),
      fadeScreenFactor(source.fadeScreenFactor) {}

LineRenderer::~LineRenderer() {
    if (slot >= 0 && slot < VulkanSlotRegistries::LineRenderers.kCapacity) {
        testing_support::ReleaseVertexBuffer(vertexBuffer);
        VulkanCore::LineRenderers.Release(slot);
    }
}

void LineRenderer::OnLoad() {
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
