/*
 * Projects a world point to a pixel and averages the luminance around it; the bounds checks are
 * non-fatal, so a value is returned even when they fail.
 */
#include "tests/support/LitLuminance.h"

#include <gtest/gtest.h>

namespace testing_support {

float LuminanceAt(const LitScene &scene, const LitImage &image, const Vector3D &world, uint32_t width, uint32_t height,
                  int half) {
    const Pixel pixel = scene.ScreenOf(world, width, height);
    EXPECT_GE(pixel.x, half);
    EXPECT_GE(pixel.y, half);
    EXPECT_LT(pixel.x, static_cast<int>(width) - half);
    EXPECT_LT(pixel.y, static_cast<int>(height) - half);
    return image.Luminance(pixel.x, pixel.y, half);
}

} // namespace testing_support
