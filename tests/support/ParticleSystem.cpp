#include "tests/support/ParticleSystem.h"

#include "EngineLib/Graphics/VulkanCore.h"
#include "tests/support/MappedVertexBuffer.h"

ParticleSystem::ParticleSystem(const ParticleSystem &source)
    : Component(source), playing(source.playing), isEmissive(source.isEmissive), indexTexture(source.indexTexture),
      indexMesh(source.indexMesh), billboardType(source.billboardType) {}

ParticleSystem::~ParticleSystem() {
    if (slot >= 0 && slot < VulkanSlotRegistries::ParticleSystems.kCapacity) {
        testing_support::ReleaseVertexBuffer(instanceBuffer);
        VulkanCore::ParticleSystems.Release(slot);
    }
}

void ParticleSystem::OnLoad() {
    if (slot < 0) {
        slot = VulkanCore::RegisterParticleSystem(this);
    }
}

void ParticleSystem::OnInstantiate() {
    OnLoad();
}

void ParticleSystem::CreateInstanceBuffer() {
    testing_support::CreateMappedVertexBuffer(instanceBuffer, kInstanceBytes);
}
