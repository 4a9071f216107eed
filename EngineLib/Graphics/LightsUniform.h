#pragma once
#include "EngineLib/Core/Color.h"
#include "EngineLib/Core/Matrix4x4.h"
#include "EngineLib/Core/Vector3D.h"

#include <cstddef>
#include <cstdint>

// The directional light's part of the lights uniform: its shadow matrices (transposed), position, forward
// direction, colour and intensity, and whether a directional light was gathered this frame.
struct DirectionalLightBlock {
    Matrix4x4 view;
    Matrix4x4 projection;
    Vector3D position;
    float positionPad = 0.0f;
    Vector3D forward;
    float forwardPad = 0.0f;
    Color colour{1.0f, 1.0f, 1.0f, 1.0f};
    float intensity = 0.0f;
    int32_t present = 0;
    float tail[2] = {0.0f, 0.0f};
};

// One spot-light slot's part: its shadow matrices (transposed) and the god-ray march values.
struct SpotLightBlock {
    Matrix4x4 view;
    Matrix4x4 projection;
    int32_t marchCount = 0;
    float marchDistance = 0.0f;
    float marchFactor = 1.0f;
    float marchExponent = 1.0f;
};

// The lights uniform (set 0, binding 5): the directional block, then one block per spot-light slot, indexed by the
// slot the spot-light draw pushes.
struct LightsUniform {
    static constexpr uint32_t kSpotLightCount = 128;

    DirectionalLightBlock directional;
    SpotLightBlock spots[kSpotLightCount];
};

static_assert(sizeof(DirectionalLightBlock) == 192);
static_assert(offsetof(DirectionalLightBlock, view) == 0);
static_assert(offsetof(DirectionalLightBlock, projection) == 64);
static_assert(offsetof(DirectionalLightBlock, position) == 128);
static_assert(offsetof(DirectionalLightBlock, forward) == 144);
static_assert(offsetof(DirectionalLightBlock, colour) == 160);
static_assert(offsetof(DirectionalLightBlock, intensity) == 176);
static_assert(offsetof(DirectionalLightBlock, present) == 180);
static_assert(sizeof(SpotLightBlock) == 144);
static_assert(offsetof(SpotLightBlock, marchCount) == 128);
static_assert(offsetof(SpotLightBlock, marchDistance) == 132);
static_assert(offsetof(SpotLightBlock, marchFactor) == 136);
static_assert(offsetof(SpotLightBlock, marchExponent) == 140);
static_assert(sizeof(LightsUniform) == 18624, "the lights uniform is 18,624 bytes");
static_assert(offsetof(LightsUniform, spots) == 192);
static_assert(offsetof(LightsUniform, spots) + 5 * sizeof(SpotLightBlock) == 912, "spot slot 5 starts at 912");
