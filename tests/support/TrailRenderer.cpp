#include "tests/support/TrailRenderer.h"

#include "EngineLib/Graphics/VulkanCore.h"
#include "tests/support/MappedVertexBuffer.h"

TrailRenderer::TrailRenderer(const TrailRenderer &source) : Component(source), indexTexture(source.indexTexture) {}

TrailRenderer::~TrailRenderer() {
    if (slot >= 0 && slot < VulkanSlotRegistries::TrailRenderers.kCapacity) {
        testing_support::ReleaseVertexBuffer(vertexBuffer);
        VulkanCore::TrailRenderers.Release(slot);
    }
}

void TrailRenderer::OnLoad() {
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
