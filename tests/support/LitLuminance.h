#pragma once
#include "tests/support/LitScene.h"

#include <cstdint>

namespace testing_support {

// The luminance of the (2 half + 1)-pixel square of a camera's lit image of that size around where a world point
// lands; fails the test when the square is not wholly inside the image.
float LuminanceAt(const LitScene &scene, const LitImage &image, const Vector3D &world, uint32_t width, uint32_t height,
                  int half);

} // namespace testing_support
