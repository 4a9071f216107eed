#include "Platform/ReverbPresets.h"

#include <array>

namespace {

// Decay time, early delay, late delay, HF reference, HF decay ratio, diffusion, density, low-shelf frequency,
// low-shelf gain, high cut, early/late mix, wet level.
constexpr audio::ReverbProperties kOffPreset{1000, 7, 11, 5000, 100, 100, 100, 250, 0, 20, 96, -80.0f};

constexpr std::array<audio::ReverbProperties, 23> kPresets{{
    {1500, 7, 11, 5000, 83, 100, 100, 250, 0, 14500, 96, -8.0f},    // Generic
    {170, 1, 2, 5000, 10, 100, 100, 250, 0, 160, 84, -7.8f},        // Padded cell
    {400, 2, 3, 5000, 83, 100, 100, 250, 0, 6050, 88, -9.4f},       // Room
    {1500, 7, 11, 5000, 54, 100, 60, 250, 0, 2900, 83, 0.5f},       // Bathroom
    {500, 3, 4, 5000, 10, 100, 100, 250, 0, 160, 58, -19.0f},       // Living room
    {2300, 12, 17, 5000, 64, 100, 100, 250, 0, 7800, 71, -8.5f},    // Stone room
    {4300, 20, 30, 5000, 59, 100, 100, 250, 0, 5850, 64, -11.7f},   // Auditorium
    {3900, 20, 29, 5000, 70, 100, 100, 250, 0, 5650, 80, -9.8f},    // Concert hall
    {2900, 15, 22, 5000, 100, 100, 100, 250, 0, 20000, 59, -11.3f}, // Cave
    {7200, 20, 30, 5000, 33, 100, 100, 250, 0, 4500, 80, -9.6f},    // Arena
    {10000, 20, 30, 5000, 23, 100, 100, 250, 0, 3400, 72, -7.4f},   // Hangar
    {300, 2, 30, 5000, 10, 100, 100, 250, 0, 500, 56, -24.0f},      // Carpetted hallway
    {1500, 7, 11, 5000, 59, 100, 100, 250, 0, 7800, 87, -5.5f},     // Hallway
    {270, 13, 20, 5000, 79, 100, 100, 250, 0, 9000, 86, -6.0f},     // Stone corridor
    {1500, 7, 11, 5000, 86, 100, 100, 250, 0, 8300, 80, -9.8f},     // Alley
    {1500, 162, 88, 5000, 54, 79, 100, 250, 0, 760, 94, -12.3f},    // Forest
    {1500, 7, 11, 5000, 67, 50, 100, 250, 0, 4050, 66, -26.0f},     // City
    {1500, 300, 100, 5000, 21, 27, 100, 250, 0, 1220, 82, -24.0f},  // Mountains
    {1500, 61, 25, 5000, 83, 100, 100, 250, 0, 3400, 100, -5.0f},   // Quarry
    {1500, 179, 100, 5000, 50, 21, 100, 250, 0, 1670, 65, -28.0f},  // Plain
    {1700, 8, 12, 5000, 100, 100, 100, 250, 0, 20000, 56, -19.5f},  // Parking lot
    {2800, 14, 21, 5000, 14, 80, 60, 250, 0, 3400, 66, 1.2f},       // Sewer pipe
    {1500, 7, 11, 5000, 10, 100, 100, 250, 0, 500, 92, 7.0f},       // Underwater
}};

} // namespace

namespace platform {

audio::ReverbProperties ReverbPreset(std::int32_t index) {
    if (index < 0 || index >= static_cast<std::int32_t>(kPresets.size())) {
        return kOffPreset;
    }
    return kPresets[static_cast<std::size_t>(index)];
}

} // namespace platform
