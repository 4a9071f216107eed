#pragma once
#include "EngineLib/Graphics/VulkanBuffer.h"
#include "EngineLib/Objects/Component.h"

#include <array>
#include <cstdint>

// Test double of the particle system: the fields the renderer's gather and particle drawing read, its 256
// particle records of 49 floats (196 bytes), its mapped instance buffer and the slot it holds in the real
// particle-system registry. Tests only.
class ParticleSystem : public Component {
    COMPONENT_TYPE(ParticleSystem);

public:
    static constexpr int32_t kParticleCount = 256;
    using ParticleRecord = std::array<float, 49>;
    static_assert(sizeof(ParticleRecord) == 196, "a particle record is 196 bytes");
    static constexpr uint64_t kInstanceBytes = kParticleCount * sizeof(ParticleRecord);

    bool playing = false;
    bool isEmissive = false;
    uint32_t indexTexture = 0xFFFFFFFFu;
    uint32_t indexMesh = 0xFFFFFFFFu;
    int32_t billboardType = 0; // 3: draw the mesh
    std::array<ParticleRecord, kParticleCount> particles{};
    int32_t liveParticles = 0;
    VulkanBuffer instanceBuffer;
    int32_t slot = -1;

    ParticleSystem() = default;
    ParticleSystem(const ParticleSystem &source);
    // Hands the instance buffer to the release list and gives the slot back.
    ~ParticleSystem() override;
    void OnLoad() override;
    void OnInstantiate() override;

    // Makes the instance buffer afresh (nothing without a device).
    void CreateInstanceBuffer();
};
