/*
 * Turns colours into angles on the colour circle and compares them the short way round, so hues of
 * 350 and 10 are 20 apart.
 */
#include "tests/support/ColourHue.h"

#include <algorithm>
#include <cmath>

namespace testing_support {

float Hue(float r, float g, float b) {
    const float high = std::max({r, g, b});
    const float low = std::min({r, g, b});
    const float range = high - low;
    if (range <= 0.0f) {
        return 0.0f;
    }
    float hue = 0.0f;
    if (high == r) {
        // fmod keeps the sign, so a red leaning to blue is negative until the return adds 360: (1,
        // 0, 0.5) gives -30, then 330.
        hue = 60.0f * std::fmod((g - b) / range, 6.0f);
    } else if (high == g) {
        hue = 60.0f * ((b - r) / range + 2.0f);
    } else {
        hue = 60.0f * ((r - g) / range + 4.0f);
    }
    return hue < 0.0f ? hue + 360.0f : hue;
}

float HueDistance(float a, float b) {
    const float d = std::fabs(a - b);
    return std::min(d, 360.0f - d);
}

} // namespace testing_support
