#pragma once
#include "EngineLib/Core/Color.h"
#include "EngineLib/Core/Vector2D.h"

#include <cstddef>
#include <cstdint>

class Component;
class VulkanBuffer;
class ParticleSystem;

// What the frame gather reads of a particle system.
struct ParticleView {
    Component *component = nullptr;
    bool playing = false;
    bool isEmissive = false;
    uint32_t indexTexture = 0xFFFFFFFFu;
    uint32_t indexMesh = 0xFFFFFFFFu;
    int32_t billboardType = 0;
};

// How the frame gather reads the registered particle systems: the registry holds them by pointer, and the kind
// supplies the reader of its fields when its components take their slots. Without a reader the gather has nothing
// to read, and the registry's slots are passed over.
class RenderComponentReaders {
public:
    static inline void (*Particles)(ParticleSystem &system, ParticleView &view) = nullptr;
};
