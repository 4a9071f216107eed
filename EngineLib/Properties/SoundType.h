#pragma once
#include <cstdint>

// Play type of a sound instance.
struct SoundType {
    std::int32_t value = 0;

    bool operator==(const SoundType &) const = default;
};

// The play types. One-shots play 2D or 3D and keep no channel; 2D sounds keep their channel and stay out of the
// reverb zones; loops keep their channel, can be paused, resumed and faded, and a 3D one follows its object;
// music is started only by the music controller.
enum SoundTypes : std::int32_t {
    SOUND_ONE_SHOT = 0,
    SOUND_2D = 1,
    SOUND_LOOP = 2,
    SOUND_MUSIC = 3,
};
