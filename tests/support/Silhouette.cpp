/*
 * Reduces an image to a mask of its pixels that are not close to black, with their number, top row
 * and luminance range, and measures how far two masks differ.
 */
#include "tests/support/Silhouette.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace testing_support {

Silhouette SilhouetteOf(const LitImage &image) {
    Silhouette s;
    s.covered.assign(static_cast<size_t>(image.width) * image.height, false);
    for (int y = 0; y < static_cast<int>(image.height); ++y) {
        for (int x = 0; x < static_cast<int>(image.width); ++x) {
            const std::array<int, 3> rgb = image.Colour(x, y);
            const int sum = rgb[0] + rgb[1] + rgb[2];
            // The channel sum must exceed 24: (8, 8, 8) is still background, (9, 8, 8) is covered.
            if (sum <= 24) {
                continue;
            }
            s.covered[static_cast<size_t>(y) * image.width + static_cast<size_t>(x)] = true;
            ++s.count;
            if (s.top < 0) {
                s.top = y;
            }
            // Weights of 2, 5 and 1 eighths: (80, 160, 40) gives 1000 / 8 = 125.
            const int luminance = (2 * rgb[0] + 5 * rgb[1] + rgb[2]) / 8;
            s.darkest = std::min(s.darkest, luminance);
            s.brightest = std::max(s.brightest, luminance);
        }
    }
    return s;
}

float ChangedShare(const Silhouette &a, const Silhouette &b) {
    int changed = 0;
    for (size_t i = 0; i < a.covered.size() && i < b.covered.size(); ++i) {
        changed += a.covered[i] != b.covered[i] ? 1 : 0;
    }
    // Not symmetric, as only the first size divides: 30 changes over 200 pixels give 0.15. An
    // empty first silhouette gives 0.
    return a.count > 0 ? static_cast<float>(changed) / static_cast<float>(a.count) : 0.0f;
}

} // namespace testing_support
