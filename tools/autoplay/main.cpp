// Replays an autoplay script on the game in this process and prints the play area at every checkpoint. Run from the
// staged folder (scripts/autoplay builds, stages and runs it):
//     autoplay [--every N] [--size WIDTHxHEIGHT] [--shots DIR] [--passes] [--until FRAME] [script]
// With --every, a line every N frames as well, for writing scripts. --size sets the headless screen (320x180 by
// default); --shots writes the frame drawn at each checkpoint as DIR/<frame>.ppm, so that two builds can be compared
// picture by picture at the same moments. --passes times the renderer's passes and prints their GPU times at each
// checkpoint (the mean over the offscreen images' last frames); --until ends the run after that frame. The script
// defaults to LanternHall.autoplay.
#include "tools/autoplay/AutoplayCheckpoints.h"
#include "tools/autoplay/AutoplayRun.h"
#include "tools/autoplay/AutoplayScript.h"

#include "EngineLib/Graphics/GpuPassTimer.h"
#include "EngineLib/Graphics/VulkanDevice.h"
#include "EngineLib/Graphics/VulkanOffscreenTarget.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>

namespace {

// The GPU time of each pass in the offscreen images' last frames, averaged over the images, and their sum.
std::string PassTimes() {
    vkDeviceWaitIdle(VulkanDevice::Device);
    std::map<std::string, double> totals;
    int timed = 0;
    for (uint32_t image = 0; image < VulkanOffscreenTarget::Images.size(); ++image) {
        const std::vector<GpuPassTimer::PassTime> times = GpuPassTimer::Read(image);
        for (const GpuPassTimer::PassTime &pass : times) {
            totals[pass.name] += pass.milliseconds;
        }
        timed += times.empty() ? 0 : 1;
    }
    std::string line = "    passes (ms):";
    double sum = 0.0;
    char text[64];
    for (const auto &[name, milliseconds] : totals) {
        const double average = milliseconds / std::max(timed, 1);
        sum += average;
        std::snprintf(text, sizeof text, " %s %.2f;", name.c_str(), average);
        line += text;
    }
    std::snprintf(text, sizeof text, " sum %.2f", sum);
    return line + text;
}

} // namespace

int main(int argc, char **argv) {
    int every = 0;
    std::string path = "LanternHall.autoplay";
    std::string shots;
    bool passes = false;
    int until = -1;
    autoplay::Settings settings;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--every" && i + 1 < argc) {
            every = std::atoi(argv[++i]);
        } else if (argument == "--passes") {
            passes = true;
        } else if (argument == "--until" && i + 1 < argc) {
            until = std::atoi(argv[++i]);
        } else if (argument == "--shots" && i + 1 < argc) {
            shots = argv[++i];
        } else if (argument == "--size" && i + 1 < argc) {
            int width = 0;
            int height = 0;
            if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0) {
                std::cerr << "--size needs WIDTHxHEIGHT, not " << argv[i] << std::endl;
                return 1;
            }
            settings.screenWidth = width;
            settings.screenHeight = height;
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
    std::error_code made;
    if (!shots.empty() && !std::filesystem::create_directories(shots, made) && made) {
        std::cerr << "Could not make " << shots << ": " << made.message() << std::endl;
        return 1;
    }
    autoplay::StartGame(settings);
    if (passes && !GpuPassTimer::Start(static_cast<uint32_t>(VulkanOffscreenTarget::Images.size()))) {
        std::cerr << "The device has no timestamps: no pass times" << std::endl;
        passes = false;
    }
    autoplay::Replay replay(events);
    const std::vector<autoplay::Checkpoint> &checkpoints = autoplay::Checkpoints();
    int last = replay.LastEventFrame() + 1;
    for (const autoplay::Checkpoint &checkpoint : checkpoints) {
        last = std::max(last, checkpoint.frame);
    }
    std::cout << autoplay::Describe("start", autoplay::Take(0)) << std::endl;
    if (until >= 0) {
        last = std::min(last, until);
    }
    while (replay.Frame() < last) {
        replay.RunFrame();
        const int frame = replay.Frame();
        for (const autoplay::Checkpoint &checkpoint : checkpoints) {
            if (checkpoint.frame == frame) {
                std::cout << autoplay::Describe(checkpoint.name, autoplay::Take(frame)) << std::endl;
                if (passes) {
                    std::cout << PassTimes() << std::endl;
                }
                const std::string shot = shots + "/" + std::to_string(frame) + ".ppm";
                if (!shots.empty() && !autoplay::WriteFrame(shot)) {
                    std::cerr << "Could not write " << shot << std::endl;
                }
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
