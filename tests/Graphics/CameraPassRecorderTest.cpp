// The values the camera passes are begun with: the clear colours of the G-buffer and lighting targets, the
// lighting pass's scissor in pixels and the shadow passes the gathered lights ask for.
#include "EngineLib/Graphics/CameraPassRecorder.h"
#include "EngineLib/Graphics/CameraPassDraw.h"
#include "EngineLib/Graphics/VulkanFrameRecords.h"
#include "EngineLib/Graphics/VulkanSlotRegistries.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace {

std::array<float, 4> Floats(const VkClearValue &value) {
    return {value.color.float32[0], value.color.float32[1], value.color.float32[2], value.color.float32[3]};
}

// A framebuffer handle that is never given to the driver: the shadow passes are only planned here.
VkFramebuffer Handle(uint64_t value) {
    VkFramebuffer handle{};
    static_assert(sizeof(handle) == sizeof(value));
    std::memcpy(&handle, &value, sizeof(handle));
    return handle;
}

// The gathered light records and the directional light's map, put back as a frame without lights after each test.
class ShadowPassesTest : public testing::Test {
protected:
    void TearDown() override {
        VulkanFrameRecords::DirectionalShadow.clear();
        VulkanFrameRecords::SpotLights.clear();
        VulkanFrameRecords::GodRaySpotLights.clear();
        VulkanFrameRecords::ResetCounts();
        VulkanSlotRegistries::DirectionalShadowTargets[0].framebuffer = VK_NULL_HANDLE;
    }
};

} // namespace

// A clear colour (r, g, b, a) clears T1, T2 and the lighting target to (b, g, r, a), T0 to (b, g, -1000, -1) so
// that its w marks "nothing drawn", T3 to zero and the depth to 1.
TEST(CameraPassRecorder, ClearValuesSwapRedAndBlueAndMarkTheEmptyPositionTarget) {
    const Color clear(0.1f, 0.2f, 0.3f, 0.4f);
    const std::array<VkClearValue, 5> gBuffer = CameraPassRecorder::GBufferClearValues(clear);
    EXPECT_EQ(Floats(gBuffer[0]), (std::array<float, 4>{0.3f, 0.2f, -1000.0f, -1.0f}));
    EXPECT_EQ(Floats(gBuffer[1]), (std::array<float, 4>{0.3f, 0.2f, 0.1f, 0.4f}));
    EXPECT_EQ(Floats(gBuffer[2]), (std::array<float, 4>{0.3f, 0.2f, 0.1f, 0.4f}));
    EXPECT_EQ(Floats(gBuffer[3]), (std::array<float, 4>{0.0f, 0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(gBuffer[4].depthStencil.depth, 1.0f);
    EXPECT_EQ(gBuffer[4].depthStencil.stencil, 0u);
    EXPECT_EQ(Floats(CameraPassRecorder::LightingClearValue(clear)), (std::array<float, 4>{0.3f, 0.2f, 0.1f, 0.4f}));
}

// The scissor is the camera's rectangle times the extent, each value truncated; a rectangle that reaches outside
// the extent (or is not a number) is cut to it, since a scissor outside the framebuffer is invalid.
TEST(CameraPassRecorder, TheLightingScissorIsTheCameraRectangleInPixelsCutToTheExtent) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        Vector2D position;
        Vector2D size;
        VkRect2D expected;
    };
    const Case cases[] = {
        {{0.0f, 0.0f}, {1.0f, 1.0f}, {{0, 0}, {1601, 901}}},
        {{0.5f, 0.0f}, {0.5f, 1.0f}, {{800, 0}, {800, 901}}},
        {{0.25f, 0.5f}, {0.333f, 0.25f}, {{400, 450}, {533, 225}}},
        {{-0.5f, 0.0f}, {1.0f, 1.0f}, {{0, 0}, {1601, 901}}},
        {{0.5f, 0.5f}, {1.0f, 1.0f}, {{800, 450}, {801, 451}}},
        {{2.0f, 0.0f}, {1.0f, 1.0f}, {{1601, 0}, {0, 901}}},
        {{nan, 0.0f}, {1.0f, nan}, {{0, 0}, {1601, 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "rectangle at (" << c.position.x << ", " << c.position.y << ") of size ("
                                        << c.size.x << ", " << c.size.y << ")");
        CameraSlot camera;
        camera.scissorPosition = c.position;
        camera.scissorDimensions = c.size;
        const VkRect2D scissor = CameraPassRecorder::LightingScissor(camera, {1601, 901});
        EXPECT_EQ(scissor.offset.x, c.expected.offset.x);
        EXPECT_EQ(scissor.offset.y, c.expected.offset.y);
        EXPECT_EQ(scissor.extent.width, c.expected.extent.width);
        EXPECT_EQ(scissor.extent.height, c.expected.extent.height);
    }
}

// The ambient and directional pass is specialised on what the frame's uniforms name: bit 0 the irradiance cube,
// bit 1 the HDRI cube, bit 2 the directional light (any cube index of 0 or more counts, -1 is none).
TEST(CameraPassRecorder, TheDeferredLightingMaskNamesTheCubesAndTheLightTheFrameUses) {
    struct Case {
        int32_t irradiance;
        int32_t hdri;
        int32_t directional;
        uint32_t mask;
    };
    const Case cases[] = {{-1, -1, 0, 0u}, {4, -1, 0, 1u}, {-1, 0, 0, 2u}, {-1, -1, 1, 4u}, {5, 11, 1, 7u}};
    for (const Case &c : cases) {
        SettingsUniform settings;
        settings.irradianceCubemap = c.irradiance;
        settings.hdriCubemap = c.hdri;
        LightsUniform lights{};
        lights.directional.present = c.directional;
        EXPECT_EQ(camera_pass::DeferredLightingMask(settings, lights), c.mask)
            << c.irradiance << " " << c.hdri << " " << c.directional;
    }
}

// The directional light's map is begun whole (which clears it to depth 1) while a light is gathered for it, with its
// casters only while the light casts shadows. Once the light has gone, its map stays with the slot and the frame
// sets still show it to the lighting pass, so it still gets a pass, but over one texel: no light reads it, and a
// clear of all 4096 x 4096 texels on every camera's sequence of every frame would cost more than the rest of a small
// scene's frame (a menu's light left it behind for the whole of the scenes after it). No map, no pass.
TEST_F(ShadowPassesTest, TheDirectionalMapIsBegunWholeForItsLightAndOverOneTexelOnceTheLightHasGone) {
    const VkFramebuffer map = Handle(0x10);
    struct Case {
        const char *what;
        bool gathered;
        bool castShadows;
        bool mapMade;
        uint32_t side; // 0: no pass
        bool drawsCasters;
    };
    const Case cases[] = {
        {"a light that casts shadows", true, true, true, 4096, true},
        {"a light that casts none", true, false, true, 4096, false},
        {"the map of a light that has gone", false, false, true, 1, false},
        {"no light and no map", false, false, false, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        VulkanFrameRecords::ResetCounts();
        VulkanFrameRecords::DirectionalShadow.assign(1, DirectionalShadowRecord{});
        VulkanSlotRegistries::DirectionalShadowTargets[0].framebuffer = c.mapMade ? map : VK_NULL_HANDLE;
        if (c.gathered) {
            VulkanFrameRecords::DirectionalShadow[0].framebuffer = map;
            VulkanFrameRecords::DirectionalShadow[0].castShadows = c.castShadows ? 1 : 0;
            VulkanFrameRecords::Counts.directionalShadow = 1;
        }
        const std::vector<CameraPassRecorder::ShadowPass> passes = CameraPassRecorder::ShadowPasses();
        if (c.side == 0) {
            EXPECT_TRUE(passes.empty());
            continue;
        }
        ASSERT_EQ(passes.size(), 1u);
        EXPECT_EQ(passes[0].framebuffer, map);
        EXPECT_TRUE(passes[0].directionalMap);
        EXPECT_EQ(passes[0].side, c.side);
        EXPECT_EQ(passes[0].directional, c.drawsCasters ? &VulkanFrameRecords::DirectionalShadow[0] : nullptr);
        EXPECT_EQ(passes[0].spot, nullptr);
    }
}

// The spot lights' maps follow the directional light's, each begun whole at 256 x 256: the plain lights first, then
// those with god rays, with their casters only where the light casts shadows; a light without a map gets no pass.
TEST_F(ShadowPassesTest, TheSpotMapsFollowPlainLightsFirstEachWhole) {
    VulkanFrameRecords::DirectionalShadow.assign(1, DirectionalShadowRecord{});
    VulkanFrameRecords::DirectionalShadow[0].framebuffer = Handle(0x10);
    VulkanFrameRecords::Counts.directionalShadow = 1;
    VulkanFrameRecords::SpotLights.assign(4, SpotLightRecord{});
    VulkanFrameRecords::SpotLights[0].shadowFramebuffer = Handle(0x20);
    VulkanFrameRecords::SpotLights[0].castShadows = 1;
    VulkanFrameRecords::SpotLights[2].shadowFramebuffer = Handle(0x22);
    VulkanFrameRecords::SpotLights[3].shadowFramebuffer = Handle(0x23); // past the gathered count
    VulkanFrameRecords::Counts.spotLights = 3;
    VulkanFrameRecords::GodRaySpotLights.assign(1, SpotLightRecord{});
    VulkanFrameRecords::GodRaySpotLights[0].shadowFramebuffer = Handle(0x30);
    VulkanFrameRecords::GodRaySpotLights[0].castShadows = 1;
    VulkanFrameRecords::Counts.godRaySpotLights = 1;

    const std::vector<CameraPassRecorder::ShadowPass> passes = CameraPassRecorder::ShadowPasses();
    ASSERT_EQ(passes.size(), 4u);
    const VkFramebuffer order[] = {Handle(0x10), Handle(0x20), Handle(0x22), Handle(0x30)};
    const SpotLightRecord *casters[] = {nullptr, &VulkanFrameRecords::SpotLights[0], nullptr,
                                        &VulkanFrameRecords::GodRaySpotLights[0]};
    for (size_t i = 0; i < passes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(passes[i].framebuffer, order[i]);
        EXPECT_EQ(passes[i].directionalMap, i == 0);
        EXPECT_EQ(passes[i].side, i == 0 ? 4096u : 256u);
        EXPECT_EQ(passes[i].spot, casters[i]);
    }
}
