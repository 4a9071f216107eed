#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Times the named stages of a frame. Stages are recorded only on passes that run a fixed step; on the other
// passes every section keeps its last value.
namespace FrameProfiler {

struct Section {
    std::string name;
    float seconds;
    std::int32_t ticks; // platform::clock() when the stage was marked
};

extern std::vector<Section> Sections; // in the order their names were first marked

// Records the stage that ends now: the time since the previous section's mark (or since the end of the last pass
// for the first section).
void Mark(const std::string &label);
// No section.
void Reset();

} // namespace FrameProfiler
