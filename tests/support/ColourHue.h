#pragma once

namespace testing_support {

// The hue in degrees (0 to 360) of a colour given by three channel values of any scale; 0 for a grey.
float Hue(float r, float g, float b);

// The angle between two hues, 0 to 180 degrees.
float HueDistance(float a, float b);

} // namespace testing_support
