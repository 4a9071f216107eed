#include "EngineLib/Graphics/SettingsUniform.h"

#include "EngineLib/Graphics/DescriptorSetPlan.h"
#include "EngineLib/Graphics/GraphicsSettings.h"
#include "EngineLib/Graphics/VulkanTexture.h"

namespace {

// The cube-map array the shaders know starts with the four camera skyboxes.
constexpr int32_t kSkyboxCount = 4;

} // namespace

int32_t SettingsUniform::CubeIndexOf(int32_t textureSlot) {
    const VulkanTexture *texture = VulkanTexture::GetSlot(textureSlot);
    // The sets bind only the first eight cube maps; a later one is no cube for the shaders.
    if (texture == nullptr || texture->cubeIndex < 0 || texture->cubeIndex >= DescriptorSetPlan::kUsableCubes) {
        return -1;
    }
    return texture->cubeIndex + kSkyboxCount;
}

SettingsUniform SettingsUniform::FromSettings(const GraphicsSettings &settings) {
    SettingsUniform uniform;
    uniform.ambientColor = settings.ambientColor;
    uniform.fogColor = settings.fogColor;
    uniform.fogDensity = settings.fogDensity;
    uniform.gradientIndex = settings.gradientIndex;
    uniform.inverseGamma = 1.0f / (settings.gammaCorrection == 0.0f ? 2.2f : settings.gammaCorrection);
    uniform.glowSize = settings.glowSize;
    uniform.glowStrength = settings.glowStrength;
    uniform.ssaoRadius = settings.ssaoRadius;
    uniform.ssaoDarkness = settings.ssaoDarkness;
    uniform.ssaoBias = settings.ssaoBias;
    uniform.irradianceCubemap = CubeIndexOf(settings.irradianceCubemap);
    uniform.hdriCubemap = CubeIndexOf(settings.hdriCubemap);
    uniform.brdfLookupTexture = settings.brdfLookupTexture;
    return uniform;
}
