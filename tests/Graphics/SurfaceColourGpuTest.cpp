// A lit surface's colour on the screen through the real frame: its texture is decoded once from its stored sRGB
// bytes, lit in linear light and encoded once by the on-screen pass's gamma, so a surface facing a white light
// shows at its own colour (plus the highlight) rather than washed out.
#include "EngineLib/Graphics/DirectionalLight.h"
#include "EngineLib/Graphics/GraphicsSettings.h"
#include "EngineLib/Graphics/VulkanCamera.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Graphics/VulkanMesh.h"
#include "EngineLib/Graphics/VulkanOffscreenTarget.h"
#include "EngineLib/Graphics/VulkanRenderer.h"
#include "EngineLib/Graphics/VulkanTexture.h"
#include "EngineLib/Graphics/ddsLoader.h"
#include "EngineLib/Objects/GameObject.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/LitScene.h"
#include "tests/support/RendererGpuTest.h"
#include "tests/support/TempDir.h"
#include "tools/dds_writer/DdsWriter.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kWidth = 320;
constexpr uint32_t kHeight = 180;
constexpr int32_t kSurfaceSlot = 30;
constexpr int32_t kCubeSlot = 31;

double SrgbToLinear(double encoded) {
    return encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
}

// The mean of the red, green and blue bytes of a DXT1 file's top level, decoded on the CPU as the format defines it.
double Dxt1Mean(const std::string &path) {
    DDSImageData *data = ddsLoader::Load(path);
    if (data == nullptr || data->pixels == nullptr || data->variant != 0) {
        ddsLoader::Free(data);
        return -1.0;
    }
    const auto expand = [](uint16_t c) {
        return std::array<double, 3>{((c >> 11) & 31) * 255.0 / 31.0, ((c >> 5) & 63) * 255.0 / 63.0,
                                     (c & 31) * 255.0 / 31.0};
    };
    const uint32_t blocks =
        static_cast<uint32_t>((data->width + 3) / 4) * static_cast<uint32_t>((data->height + 3) / 4);
    double sum = 0.0;
    for (uint32_t b = 0; b < blocks; ++b) {
        const uint8_t *block = data->pixels + 8u * b;
        const uint16_t c0 = static_cast<uint16_t>(block[0] | block[1] << 8);
        const uint16_t c1 = static_cast<uint16_t>(block[2] | block[3] << 8);
        const std::array<double, 3> a = expand(c0);
        const std::array<double, 3> z = expand(c1);
        std::array<std::array<double, 3>, 4> palette{a, z, {}, {}};
        for (int k = 0; k < 3; ++k) {
            palette[2][k] = c0 > c1 ? (2.0 * a[k] + z[k]) / 3.0 : (a[k] + z[k]) / 2.0;
            palette[3][k] = c0 > c1 ? (a[k] + 2.0 * z[k]) / 3.0 : 0.0;
        }
        const uint32_t indices = block[4] | block[5] << 8 | block[6] << 16 | static_cast<uint32_t>(block[7]) << 24;
        for (int t = 0; t < 16; ++t) {
            const std::array<double, 3> &texel = palette[(indices >> (2 * t)) & 3];
            sum += (texel[0] + texel[1] + texel[2]) / 3.0;
        }
    }
    ddsLoader::Free(data);
    return sum / (16.0 * blocks);
}

class SurfaceColourGpuTest : public testing_support::RendererGpuTest {
protected:
    SurfaceColourGpuTest() : RendererGpuTest(true, kWidth, kHeight) {}
    void SetUp() override {
        savedSettings_ = GraphicsSettings::Live();
        RendererGpuTest::SetUp();
    }
    void TearDown() override {
        scene_.reset();
        if (VulkanCore::Device != VK_NULL_HANDLE) {
            vkDeviceWaitIdle(VulkanCore::Device);
        }
        for (const int32_t slot : loaded_) {
            TextureSlots[slot].Destroy();
            TextureSlots[slot] = VulkanTexture();
        }
        TextureFreeSlots.clear();
        TextureRegistryReady = false;
        RendererGpuTest::TearDown();
        GraphicsSettings::Live() = savedSettings_;
    }

    // Files a DDS into a slot with the colour space the texture list gives colour textures (1, sRGB).
    void LoadTexture(int32_t slot, const std::string &path) {
        TextureRegistryReady = true;
        TextureFreeSlots = {slot};
        testing_support::CaptureOutput();
        VulkanTexture::LoadFile(path);
        TextureSlots[slot].colorSpace = 1;
        TextureSlots[slot].CreateImage();
        testing_support::TakeCapturedOutput();
        ASSERT_NE(TextureSlots[slot].image, VK_NULL_HANDLE) << path;
        loaded_.push_back(slot);
    }

    // A camera 3 units in front of a 2-unit quad at the origin that faces it, the sun shining along the view (so
    // that light, view and normal meet the quad head on), then three frames. The quad covers the middle of the
    // image.
    void DrawQuadFacingTheLight(int32_t texture) {
        scene_->Camera({0.0f, 0.0f, -3.0f}, {0.0f, 0.0f, 0.0f});
        scene_->camera->clearColor = Color(0.0f, 0.0f, 0.0f, 1.0f);
        VulkanRenderer *quad =
            scene_->Object("Quad", {0.0f, 0.0f, 0.0f}, {}, {2.0f, 2.0f, 1.0f})->AddComponent<VulkanRenderer>();
        quad->indexMesh = VulkanMeshData{static_cast<uint32_t>(VulkanMesh::kQuadSlot)};
        quad->indexTexture = VulkanTextureData{static_cast<uint32_t>(texture)};
        quad->OnLoad();
        DirectionalLight *sun = scene_->Sun({0.0f, 0.0f, 0.0f}, 1.0f, false);
        sun->color = Color(1.0f, 1.0f, 1.0f, 1.0f);
        GatherAndDrawFrames(4);
        vkDeviceWaitIdle(VulkanCore::Device);
    }

    // The mean of the red, green and blue bytes of the presented image over the square of side 2 x half + 1 at
    // its centre.
    static double ScreenMean(int half) {
        std::vector<uint8_t> pixels;
        uint32_t width = 0;
        uint32_t height = 0;
        EXPECT_TRUE(VulkanOffscreenTarget::ReadPixels(pixels, width, height));
        double sum = 0.0;
        int count = 0;
        for (int y = static_cast<int>(height / 2) - half; y <= static_cast<int>(height / 2) + half; ++y) {
            for (int x = static_cast<int>(width / 2) - half; x <= static_cast<int>(width / 2) + half; ++x) {
                const size_t at = (static_cast<size_t>(y) * width + static_cast<size_t>(x)) * 4;
                if (y < 0 || x < 0 || at + 3 > pixels.size()) {
                    continue;
                }
                sum += (pixels[at] + pixels[at + 1] + pixels[at + 2]) / 3.0;
                ++count;
            }
        }
        return count == 0 ? -1.0 : sum / count;
    }

    testing_support::TempDir dir_;
    std::unique_ptr<testing_support::LitScene> scene_ = std::make_unique<testing_support::LitScene>();
    GraphicsSettings savedSettings_;
    std::vector<int32_t> loaded_;
};

// A 128/255 grey facing a white light of intensity 1, with no ambient light, fog, glow or occlusion: the screen
// shows the grey decoded to linear light (0.216), lit head on (Lambert 1, plus the highlight of a fully rough
// surface: reflectance 0.04 times (s + 8) / 8 pi with s = 2), raised once to 1 / 2.2 - about 131, not the 177 of a
// texture taken as linear and encoded again.
TEST_F(SurfaceColourGpuTest, AGreyTextureFacingAWhiteLightShowsItsLitValueThroughOneGammaStep) {
    GraphicsSettings &settings = GraphicsSettings::Live();
    settings.ambientColor = Color(0.0f, 0.0f, 0.0f, 1.0f);
    settings.fogDensity = 0.0f;
    settings.enableSSAO = false;
    settings.glowStrength = 0.0f;
    settings.irradianceCubemap = -1;
    settings.hdriCubemap = -1;
    settings.gammaCorrection = 2.2f;
    const std::string path = (dir_.Path() / "Grey.dds").string();
    ASSERT_TRUE(ddswriter::WriteFile(path, ddswriter::EncodeFile({ddswriter::Solid(16, 16, {128, 128, 128, 255})},
                                                                 ddswriter::Compression::DXT5, false)));
    LoadTexture(kSurfaceSlot, path);
    DrawQuadFacingTheLight(kSurfaceSlot);

    const double albedo = SrgbToLinear(128.0 / 255.0);
    const double shininess = 2.0;
    const double highlight = 0.04 * (shininess + 8.0) / (8.0 * 3.14159265);
    const double lit = albedo + highlight;
    const double expected = 255.0 * std::pow(lit, 1.0 / 2.2);
    const double shown = ScreenMean(3);
    EXPECT_NEAR(shown, expected, 8.0) << "expected " << expected << " from linear " << lit;
}

// The floor texture of the demo level under the shipped settings (ambient light with the irradiance cube, fog,
// SSAO, gamma 2.2), facing the white light: the screen's mean over the floor stays within 15 % of the texture's
// own mean.
TEST_F(SurfaceColourGpuTest, TheShippedSettingsShowTheFloorTextureNearItsOwnMean) {
    const char *stage = std::getenv("LUMENWICK_STAGE");
    ASSERT_NE(stage, nullptr);
    const std::string assets = std::string(stage) + "/Assets/";
    const std::string floor = assets + "Textures/Level/Floor_Tiles.dds";
    const double ownMean = Dxt1Mean(floor);
    ASSERT_GT(ownMean, 0.0) << floor;

    testing_support::CaptureOutput();
    GraphicsSettings::Load(assets + "GraphicsSettings.cfg");
    testing_support::TakeCapturedOutput();
    GraphicsSettings &settings = GraphicsSettings::Live();
    ASSERT_TRUE(settings.enableSSAO) << "the shipped settings";
    ASSERT_GT(settings.fogDensity, 0.0f);
    // The shipped settings name the sky cube by its slot in the shipped texture list; here it is filed beside the
    // floor.
    LoadTexture(kCubeSlot, assets + "Textures/SkyCube.dds");
    settings.irradianceCubemap = kCubeSlot;
    settings.hdriCubemap = kCubeSlot;
    LoadTexture(kSurfaceSlot, floor);
    DrawQuadFacingTheLight(kSurfaceSlot);

    const double shown = ScreenMean(68);
    EXPECT_NEAR(shown, ownMean, 0.15 * ownMean) << "the texture's mean " << ownMean;
}

} // namespace
