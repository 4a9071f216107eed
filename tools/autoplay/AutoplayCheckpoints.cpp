/*
 * Holds the table of labelled frames, built on the first call and then shared; a row is read once
 * that many passes have run, before events stamped with its own frame.
 */
#include "tools/autoplay/AutoplayCheckpoints.h"

namespace autoplay {

const std::vector<Checkpoint> &Checkpoints() {
    static const std::vector<Checkpoint> checkpoints = {
        {"rode forward", 20}, {"jumped", 30},       {"dashing", 76},
        {"sent out", 100},    {"light combo", 145}, {"heavy attack", 175},
        {"hi-5", 220},        {"hi-5 over", 250},   {"sent out again", 290},
        {"called back", 320}, {"pulled", 390},      {"killed in the box", 512},
        {"reviving", 575},    {"revived", 620},     {"fell into the pit", 860},
        {"respawned", 940},
    };
    return checkpoints;
}

} // namespace autoplay
