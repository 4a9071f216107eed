#pragma once
#include "EngineLib/Core/Color.h"
#include "EngineLib/Core/Vector2D.h"

#include <cstddef>
#include <cstdint>

class Component;
class VulkanBuffer;
class LineRenderer;
class TrailRenderer;
class ParticleSystem;

// What the frame gather reads of a line renderer.
struct LineView {
    Component *component = nullptr;
    size_t pointCount = 0;
    bool fadeScreen = false;
    float fadeScreenFactor = 0.0f;
    const VulkanBuffer *vertexBuffer = nullptr;
};

// What the frame gather reads of a trail renderer.
struct TrailView {
    Component *component = nullptr;
    size_t pointCount = 0;
    uint32_t indexTexture = 0xFFFFFFFFu;
    const VulkanBuffer *vertexBuffer = nullptr;
};

// What the frame gather reads of a particle system.
struct ParticleView {
    Component *component = nullptr;
    bool playing = false;
    bool isEmissive = false;
    uint32_t indexTexture = 0xFFFFFFFFu;
    uint32_t indexMesh = 0xFFFFFFFFu;
    int32_t billboardType = 0;
};

// How the frame gather reads the registered line and trail renderers and particle systems: the
// registries hold those components by pointer, and each kind supplies the reader of its fields when its
// components take their slots. A kind without a reader has nothing the gather can read, and its registry's slots
// are passed over.
class RenderComponentReaders {
public:
    static inline void (*Line)(LineRenderer &renderer, LineView &view) = nullptr;
    static inline void (*Trail)(TrailRenderer &renderer, TrailView &view) = nullptr;
    static inline void (*Particles)(ParticleSystem &system, ParticleView &view) = nullptr;
};
