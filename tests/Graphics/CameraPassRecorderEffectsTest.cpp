/*
 * Checks two halving helpers, the float viewport and the integer extent, against the same table of
 * sizes, so a change in how either one rounds fails here.
 */
#include "EngineLib/Graphics/CameraPassRecorder.h"
#include "EngineLib/Graphics/VulkanCamera.h"

#include <gtest/gtest.h>

namespace {

// The half-size passes keep the exact halves in their viewport and truncate them for render areas and scissors.
TEST(CameraPassRecorderEffects, TheHalfViewportKeepsOddHalvesWhileTheHalfExtentTruncatesThem) {
    struct Case {
        VkExtent2D extent;
        float viewportWidth;
        float viewportHeight;
        uint32_t areaWidth;
        uint32_t areaHeight;
    };
    // Even sizes agree in both forms; 1601 gives 800.5 against 800; a 1 x 1 extent keeps a 0.5
    // viewport while its area drops to 0 x 0.
    const Case cases[] = {
        {{1600, 900}, 800.0f, 450.0f, 800, 450}, {{1601, 901}, 800.5f, 450.5f, 800, 450}, {{1, 1}, 0.5f, 0.5f, 0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.extent.width << " x " << c.extent.height);
        const VkViewport viewport = CameraPassRecorder::HalfViewport(c.extent);
        // Only the size is halved: the origin stays at 0 and the depth range at 0 to 1.
        EXPECT_FLOAT_EQ(viewport.x, 0.0f);
        EXPECT_FLOAT_EQ(viewport.y, 0.0f);
        EXPECT_FLOAT_EQ(viewport.width, c.viewportWidth);
        EXPECT_FLOAT_EQ(viewport.height, c.viewportHeight);
        EXPECT_FLOAT_EQ(viewport.minDepth, 0.0f);
        EXPECT_FLOAT_EQ(viewport.maxDepth, 1.0f);
        const VkExtent2D area = VulkanCamera::HalfExtent(c.extent);
        EXPECT_EQ(area.width, c.areaWidth);
        EXPECT_EQ(area.height, c.areaHeight);
    }
}

} // namespace
