// Replays an autoplay script on the game in this process and prints the play area at every checkpoint. Run from the
// staged folder (scripts/autoplay builds, stages and runs it):
//     autoplay [--every N] [script]
// With --every, a line every N frames as well, for writing scripts. The script defaults to LanternHall.autoplay.
#include "tools/autoplay/AutoplayCheckpoints.h"
#include "tools/autoplay/AutoplayRun.h"
#include "tools/autoplay/AutoplayScript.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <string>

int main(int argc, char **argv) {
    int every = 0;
    std::string path = "LanternHall.autoplay";
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--every" && i + 1 < argc) {
            every = std::atoi(argv[++i]);
        } else {
            path = argument;
        }
    }
    std::vector<autoplay::Event> events;
    std::string error;
    if (!autoplay::ReadScript(path, events, error)) {
        std::cerr << error << std::endl;
        return 1;
    }
    autoplay::StartGame(autoplay::Settings{});
    autoplay::Replay replay(events);
    const std::vector<autoplay::Checkpoint> &checkpoints = autoplay::Checkpoints();
    int last = replay.LastEventFrame() + 1;
    for (const autoplay::Checkpoint &checkpoint : checkpoints) {
        last = std::max(last, checkpoint.frame);
    }
    std::cout << autoplay::Describe("start", autoplay::Take(0)) << std::endl;
    while (replay.Frame() < last) {
        replay.RunFrame();
        const int frame = replay.Frame();
        for (const autoplay::Checkpoint &checkpoint : checkpoints) {
            if (checkpoint.frame == frame) {
                std::cout << autoplay::Describe(checkpoint.name, autoplay::Take(frame)) << std::endl;
            }
        }
        if (every > 0 && frame % every == 0) {
            std::cout << autoplay::Describe("every", autoplay::Take(frame)) << std::endl;
        }
    }
    std::cout << autoplay::Describe("end", autoplay::Take(replay.Frame())) << std::endl;
    autoplay::StopGame();
    return 0;
}
