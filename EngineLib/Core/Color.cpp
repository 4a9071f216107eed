/*
 * Converts colours between RGB and HSV by splitting the hue circle into six sectors of 60 degrees,
 * with both forms sharing the same four fields.
 */
#include "EngineLib/Core/Color.h"

#include <algorithm>

void Color::HSVToRGB() {
    // Copied first because the results overwrite the same fields.
    const float hue = r;
    const float s = g;
    const float v = b;
    if (s <= 0.0f) {
        r = g = b = v;
        return;
    }
    // Hue 210, saturation 0.5, value 1 gives h 3.5, so sector 3 with f 0.5, p 0.5, q 0.75: the
    // result is (0.5, 0.75, 1).
    const float h = hue >= 360.0f ? 0.0f : hue / 60.0f;
    const int i = static_cast<int>(h);
    const float f = h - static_cast<float>(i);
    const float p = (1.0f - s) * v;
    const float q = (1.0f - f * s) * v;
    const float t = (1.0f - (1.0f - f) * s) * v;
    switch (i) {
    case 0:
        r = v, g = t, b = p;
        break;
    case 1:
        r = q, g = v, b = p;
        break;
    case 2:
        r = p, g = v, b = t;
        break;
    case 3:
        r = p, g = q, b = v;
        break;
    case 4:
        r = t, g = p, b = v;
        break;
    default:
        r = v, g = p, b = q;
        break;
    }
}

Color Color::RGBToHSV() const {
    const float value = std::max({r, g, b});
    const float delta = value - std::min({r, g, b});
    Color hsv(0.0f, 0.0f, value, a);
    // A grey has no hue, and black would divide by zero below.
    if (delta < 1e-7f || value == 0.0f) {
        return hsv;
    }
    hsv.g = delta / value;
    float sector = 0.0f;
    if (r == value) {
        sector = (g - b) / delta;
    } else if (g == value) {
        sector = (b - r) / delta + 2.0f;
    } else {
        sector = (r - g) / delta + 4.0f;
    }
    hsv.r = 60.0f * sector;
    // Red highest with blue above green lands below zero: (1, 0, 0.5) gives -30, stored as 330.
    if (hsv.r < 0.0f) {
        hsv.r += 360.0f;
    }
    return hsv;
}
