#pragma once
// The checkpoints of the Lantern Hall autoplay script (LanternHall.autoplay beside this file): the frames, counted
// like the script's, at which the replay reads the play area, each named after what the script has done by then.
#include <string>
#include <vector>

namespace autoplay {

struct Checkpoint {
    const char *name;
    int frame;
};

const std::vector<Checkpoint> &Checkpoints();

} // namespace autoplay
