#pragma once

// RGBA colour, each channel 0 to 1 by convention; the default is opaque white. The HSV conversions reuse r, g, b for
// hue (degrees), saturation and value.
class Color {
public:
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float red, float green, float blue, float alpha = 1.0f) : r(red), g(green), b(blue), a(alpha) {}

    constexpr bool operator==(const Color &) const = default;

    // In place: (hue in degrees, saturation, value) in r, g, b become red, green, blue; alpha is untouched.
    void HSVToRGB();
    // (hue in degrees, saturation, value, alpha) of this colour.
    Color RGBToHSV() const;

    // a when t <= 0, b when t >= 1, otherwise a + (b - a) t per channel.
    static constexpr Color Lerp(const Color &from, const Color &to, float t) {
        if (t <= 0.0f) {
            return from;
        }
        if (t >= 1.0f) {
            return to;
        }
        return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
                from.a + (to.a - from.a) * t};
    }
};
