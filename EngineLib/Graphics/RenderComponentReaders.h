#pragma once
#include "EngineLib/Core/Color.h"
#include "EngineLib/Core/Vector2D.h"

#include <cstddef>
#include <cstdint>

class Component;
class VulkanBuffer;
class LineRenderer;
class TrailRenderer;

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

// How the frame gather reads the registered line and trail renderers: the
// registries hold those components by pointer, and each kind supplies the reader of its fields when its
// components take their slots. A kind without a reader has nothing the gather can read, and its registry's slots
// are passed over.
class RenderComponentReaders {
public:
    static inline void (*Line)(LineRenderer &renderer, LineView &view) = nullptr;
    static inline void (*Trail)(TrailRenderer &renderer, TrailView &view) = nullptr;
};
