/*
 * Checks the two conversions between RGB and HSV, which share one Color type: in HSV form r, g and
 * b hold the hue in degrees, the saturation and the value, and a is carried over unchanged. Two
 * tables pin known pairs in each direction, among them greys and hues outside 0 to 360. The last
 * test chains RGBToHSV and HSVToRGB over a grid of colours and expects the start colour back.
 */
#include "EngineLib/Core/Color.h"
#include "tests/support/MathNear.h"

#include <gtest/gtest.h>

using testing_support::Near;
using testing_support::operator<<;

TEST(Color, HSVToRGB) {
    struct Case {
        Color hsv;
        Color rgb;
    };
    // In the row {30, 0.5, 0.8}, hue 30 lies halfway through the first 60 degree sector, so red is
    // the value 0.8, blue is 0.8 * (1 - 0.5) = 0.4 and green is midway at 0.6.
    const Case cases[] = {
        {{0, 1, 1, 1}, {1, 0, 0, 1}},
        {{60, 1, 1, 1}, {1, 1, 0, 1}},
        {{120, 1, 1, 1}, {0, 1, 0, 1}},
        {{180, 1, 1, 1}, {0, 1, 1, 1}},
        {{240, 1, 1, 1}, {0, 0, 1, 1}},
        {{300, 1, 1, 1}, {1, 0, 1, 1}},
        {{330, 1, 1, 1}, {1, 0, 0.5f, 1}},
        {{360, 1, 1, 1}, {1, 0, 0, 1}}, // 360 is 0
        {{725, 1, 1, 1}, {1, 0, 0, 1}}, // and so is anything beyond it
        {{-60, 1, 1, 1}, {1, 0, 1, 1}}, // a negative sector takes the last case
        {{30, 0.5f, 0.8f, 0.25f}, {0.8f, 0.6f, 0.4f, 0.25f}},
        {{210, 0.5f, 0.8f, 0.5f}, {0.4f, 0.6f, 0.8f, 0.5f}},
        {{200, 0, 0.3f, 0.7f}, {0.3f, 0.3f, 0.3f, 0.7f}}, // no saturation: grey
        {{90, -1, 0.6f, 1}, {0.6f, 0.6f, 0.6f, 1}},
    };
    for (const Case &c : cases) {
        // HSVToRGB rewrites its own object, so the const row is copied first.
        Color color = c.hsv;
        color.HSVToRGB();
        EXPECT_TRUE(Near(color, c.rgb)) << "hsv " << c.hsv;
    }
}

TEST(Color, RGBToHSV) {
    struct Case {
        Color rgb;
        Color hsv;
    };
    const Case cases[] = {
        {{0, 0, 0, 1}, {0, 0, 0, 1}},
        {{1, 0, 0, 1}, {0, 1, 1, 1}},
        {{1, 1, 0, 1}, {60, 1, 1, 1}},
        {{0, 1, 0, 1}, {120, 1, 1, 1}},
        {{0, 1, 1, 1}, {180, 1, 1, 1}},
        {{0, 0, 1, 1}, {240, 1, 1, 1}},
        {{1, 0, 1, 1}, {300, 1, 1, 1}}, // negative sector, wrapped by 360
        {{0.8f, 0.6f, 0.4f, 0.25f}, {30, 0.5f, 0.8f, 0.25f}},
        {{0.4f, 0.6f, 0.8f, 0.5f}, {210, 0.5f, 0.8f, 0.5f}},
        {{0.5f, 0.5f, 0.5f, 0.3f}, {0, 0, 0.5f, 0.3f}},         // grey has no hue
        {{0.5f, 0.5f, 0.50000005f, 1}, {0, 0, 0.50000005f, 1}}, // a range below 1e-7 counts as grey
    };
    for (const Case &c : cases) {
        EXPECT_TRUE(Near(c.rgb.RGBToHSV(), c.hsv, 1e-4f)) << "rgb " << c.rgb;
    }
}

TEST(Color, HSVRoundTrip) {
    for (float r = 0; r <= 1.0f; r += 0.125f) {
        for (float g = 0; g <= 1.0f; g += 0.25f) {
            for (float b = 0; b <= 1.0f; b += 0.2f) {
                const Color original(r, g, b, 0.5f);
                Color back = original.RGBToHSV();
                EXPECT_GE(back.r, 0.0f);
                EXPECT_LT(back.r, 360.0f);
                back.HSVToRGB();
                EXPECT_TRUE(Near(back, original, 1e-5f)) << original;
            }
        }
    }
}
