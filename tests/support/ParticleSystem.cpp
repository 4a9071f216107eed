/*
 * Stands in for the particle system in renderer tests: loading installs the reader that fills a
 * ParticleView from it and takes a registry slot, and destruction gives back the slot and buffer.
 */
#include "tests/support/ParticleSystem.h"

#include "EngineLib/Graphics/RenderComponentReaders.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "tests/support/MappedVertexBuffer.h"

// Only the settings are copied. The slot stays -1 and the buffer empty, so two systems never
// release the same ones.
ParticleSystem::ParticleSystem(const ParticleSystem &source)
    : Component(source), playing(source.playing), isEmissive(source.isEmissive), indexTexture(source.indexTexture),
      indexMesh(source.indexMesh), billboardType(source.billboardType) {}

ParticleSystem::~ParticleSystem() {
    if (slot >= 0 && slot < VulkanSlotRegistries::ParticleSystems.kCapacity) {
        testing_support::ReleaseVertexBuffer(instanceBuffer);
        VulkanCore::ParticleSystems.Release(slot);
    }
}

namespace {

void ReadParticles(ParticleSystem &system, ParticleView &view) {
    view.component = &system;
    view.playing = system.playing;
    view.isEmissive = system.isEmissive;
    view.indexTexture = system.indexTexture;
    view.indexMesh = system.indexMesh;
    view.billboardType = system.billboardType;
}

} // namespace

void ParticleSystem::OnLoad() {
    RenderComponentReaders::Particles = ReadParticles;
    // Repeated loads keep the first slot, which the destructor releases once.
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
