#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
};

// The mean colour of the 5 x 5 pixels around a point of a B8G8R8A8 read-back (pixels outside the image left out).
Rgb MeanAround(const std::vector<uint8_t> &pixels, uint32_t width, uint32_t height, uint32_t x, uint32_t y);

std::string Describe(const Rgb &colour);

// Where a world point lands on the screen of a camera at eye that looks along +Z, unturned, with the vertical field
// of view in degrees; rows counted from the top. Points behind the camera give no pixel (false).
struct LevelView {
    float eyeX = 0.0f;
    float eyeY = 0.0f;
    float eyeZ = 0.0f;
    float fovDegrees = 60.0f;
    uint32_t width = 0;
    uint32_t height = 0;

    bool Pixel(float x, float y, float z, uint32_t &column, uint32_t &row) const;
};

} // namespace testing_support
