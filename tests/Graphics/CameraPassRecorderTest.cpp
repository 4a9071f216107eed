// The values the camera passes are begun with: the clear colours of the G-buffer and lighting targets and the
// lighting pass's scissor in pixels.
#include "EngineLib/Graphics/CameraPassRecorder.h"
#include "EngineLib/Graphics/CameraPassDraw.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace {

std::array<float, 4> Floats(const VkClearValue &value) {
    return {value.color.float32[0], value.color.float32[1], value.color.float32[2], value.color.float32[3]};
}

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
