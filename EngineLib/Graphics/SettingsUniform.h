#pragma once
#include "EngineLib/Core/Color.h"

#include <cstddef>
#include <cstdint>

class GraphicsSettings;

// The graphics settings as the shaders read them (set 0, binding 7). The render quality and the SSAO switch are not
// part of it: no shader reads them.
struct SettingsUniform {
    Color ambientColor{0.1f, 0.1f, 0.1f, 1.0f};
    Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    float fogDensity = 0.5f;
    int32_t gradientIndex = -1;
    float inverseGamma = 1.0f / 2.2f;
    float glowSize = 1.0f;
    float glowStrength = 1.0f;
    float ssaoRadius = 0.5f;
    float ssaoDarkness = 1.5f;
    float ssaoBias = 0.025f;
    int32_t irradianceCubemap = -1;
    int32_t hdriCubemap = -1;
    int32_t brdfLookupTexture = -1;

    // The record for a settings record: 1 / gamma (a gamma of exactly 0 counts as 2.2), and each cube-map setting
    // turned into the shaders' cube index (see CubeIndexOf).
    static SettingsUniform FromSettings(const GraphicsSettings &settings);
    // -1 for -1, for a slot outside the texture table, for a slot that holds no cube map and for a cube map past
    // the first eight (the cube index the descriptor sets assign); else the slot's cube index plus 4, its place
    // after the four camera skyboxes.
    static int32_t CubeIndexOf(int32_t textureSlot);
};

static_assert(sizeof(SettingsUniform) == 76, "the settings uniform is 76 bytes");
static_assert(offsetof(SettingsUniform, fogColor) == 16);
static_assert(offsetof(SettingsUniform, fogDensity) == 32);
static_assert(offsetof(SettingsUniform, gradientIndex) == 36);
static_assert(offsetof(SettingsUniform, inverseGamma) == 40);
static_assert(offsetof(SettingsUniform, glowSize) == 44);
static_assert(offsetof(SettingsUniform, glowStrength) == 48);
static_assert(offsetof(SettingsUniform, ssaoRadius) == 52);
static_assert(offsetof(SettingsUniform, ssaoDarkness) == 56);
static_assert(offsetof(SettingsUniform, ssaoBias) == 60);
static_assert(offsetof(SettingsUniform, irradianceCubemap) == 64);
static_assert(offsetof(SettingsUniform, hdriCubemap) == 68);
static_assert(offsetof(SettingsUniform, brdfLookupTexture) == 72);
