/*
 * Averages a small block of a read-back image and projects world points onto the screen, so a test
 * can ask for the colour at a known place. The column and row from Pixel can serve as the centre
 * for MeanAround.
 */
#include "tests/support/ScreenPixels.h"

#include <cmath>

namespace testing_support {

Rgb MeanAround(const std::vector<uint8_t> &pixels, uint32_t width, uint32_t height, uint32_t x, uint32_t y) {
    Rgb sum;
    int count = 0;
    // Signed 64-bit arithmetic lets a centre at 0 start at -2 instead of wrapping round.
    for (int64_t py = static_cast<int64_t>(y) - 2; py <= static_cast<int64_t>(y) + 2; ++py) {
        for (int64_t px = static_cast<int64_t>(x) - 2; px <= static_cast<int64_t>(x) + 2; ++px) {
            if (px < 0 || py < 0 || px >= width || py >= height) {
                continue;
            }
            const size_t at = (static_cast<size_t>(py) * width + static_cast<size_t>(px)) * 4;
            // Pixels that a too short buffer does not hold in full are left out of the mean.
            if (at + 3 >= pixels.size()) {
                continue;
            }
            sum.b += pixels[at];
            sum.g += pixels[at + 1];
            sum.r += pixels[at + 2];
            ++count;
        }
    }
    // Divides by the pixels really counted, for example 9 instead of 25 at the corner of a large
    // image.
    return count == 0 ? Rgb{} : Rgb{sum.r / count, sum.g / count, sum.b / count};
}

std::string Describe(const Rgb &colour) {
    return "(" + std::to_string(colour.r) + ", " + std::to_string(colour.g) + ", " + std::to_string(colour.b) + ")";
}

bool LevelView::Pixel(float x, float y, float z, uint32_t &column, uint32_t &row) const {
    const float depth = z - eyeZ;
    if (depth <= 0.0f || width == 0 || height == 0) {
        return false;
    }
    // At 60 degrees tanHalf is about 0.577, so at depth 10 the view reaches about 5.77 up and
    // down, and that times the aspect to each side.
    const float tanHalf = std::tan(fovDegrees * 0.5f * 3.1415927f / 180.0f);
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    const float ndcX = (x - eyeX) / depth / (tanHalf * aspect);
    const float ndcY = (y - eyeY) / depth / tanHalf;
    if (std::fabs(ndcX) >= 1.0f || std::fabs(ndcY) >= 1.0f) {
        return false;
    }
    column = static_cast<uint32_t>((1.0f + ndcX) * 0.5f * static_cast<float>(width));
    // The sign is flipped because rows count downwards: with height 100, ndcY 0.5 gives row 25.
    row = static_cast<uint32_t>((1.0f - ndcY) * 0.5f * static_cast<float>(height));
    return true;
}

} // namespace testing_support
