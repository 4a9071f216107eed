#pragma once
#include "tests/support/LitScene.h"

#include <vector>

namespace testing_support {

// The pixels a figure drawn on black covers (anything brighter than the background), and their luminance spread.
struct Silhouette {
    std::vector<bool> covered;
    int count = 0;
    int top = -1; // first row with a covered pixel
    int darkest = 255;
    int brightest = 0;
};

Silhouette SilhouetteOf(const LitImage &image);

// Pixels covered in one silhouette and not the other, over the first silhouette's size.
float ChangedShare(const Silhouette &a, const Silhouette &b);

} // namespace testing_support
