// Replays an autoplay script on the game in this process and prints the play area at every checkpoint. Run from the
// staged folder (scripts/autoplay builds, stages and runs it):
//     autoplay [--every N] [--size WIDTHxHEIGHT] [--shots DIR] [--passes] [--until FRAME] [--hold N] [--log FILE]
//              [--start SCENE] [script]
// With --every, a line every N frames as well, for writing scripts. --size sets the headless screen (320x180 by
// default); --shots writes the frame drawn at each checkpoint as DIR/<frame>.ppm, so that two builds can be compared
// picture by picture at the same moments. --passes times the renderer's passes and prints their GPU times at each
// checkpoint (the mean over the offscreen images' last frames); --until ends the run after that frame. --hold draws
// the last frame N more times without advancing the game, each drawn alone (the device idle before the next), and
// prints each pass's median GPU time over them and the median processor time of a drawn frame (all the process's
// threads, the driver's rasteriser threads with the rest): a fixed moment of the level measured many times, for
// comparing two builds or two sets of shaders. --log writes the run's log, a script of the events handed over at
// their absolute frames that replays the run. The checkpoints are the script's awaits; a script without any has
// the Lantern Hall table's. An await that times out ends the run with status 1. A script with awaits starts where
// the game starts, in the scene list's first scene (the main menu), one without in Lantern Hall; --start names the
// scene instead. The script defaults to Demo.autoplay.
#include "tools/autoplay/AutoplayCheckpoints.h"
#include "tools/autoplay/AutoplayRun.h"
#include "tools/autoplay/AutoplayScript.h"

#include "EngineLib/App/GameStates.h"
#include "EngineLib/Graphics/GpuPassTimer.h"
#include "EngineLib/Graphics/VulkanDevice.h"
#include "EngineLib/Graphics/VulkanOffscreenTarget.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <utility>

// Under callgrind (--instr-atstart=no) the held frames are what it counts: instrumentation runs only while they are
// drawn. Outside valgrind the requests do nothing.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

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

double ProcessCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

double Median(std::vector<double> values) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
}

// Draws the current state of the game frames more times, each frame alone, and prints the median of each pass's
// GPU time (and of their sum) and of the processor time a frame takes.
void Hold(int frames, bool timed) {
    std::map<std::string, std::vector<double>> passes;
    std::vector<double> sums;
    std::vector<double> cpu;
    vkDeviceWaitIdle(VulkanDevice::Device);
    CALLGRIND_START_INSTRUMENTATION;
    for (int i = 0; i < frames; ++i) {
        vkDeviceWaitIdle(VulkanDevice::Device);
        const double start = ProcessCpuSeconds();
        GameDraw();
        vkDeviceWaitIdle(VulkanDevice::Device);
        cpu.push_back(1000.0 * (ProcessCpuSeconds() - start));
        const int32_t image = VulkanOffscreenTarget::LastDrawnImage;
        if (!timed || image < 0) {
            continue;
        }
        std::map<std::string, double> frame;
        for (const GpuPassTimer::PassTime &pass : GpuPassTimer::Read(static_cast<uint32_t>(image))) {
            frame[pass.name] += pass.milliseconds;
        }
        double sum = 0.0;
        for (const auto &[name, milliseconds] : frame) {
            passes[name].push_back(milliseconds);
            sum += milliseconds;
        }
        if (!frame.empty()) {
            sums.push_back(sum);
        }
    }
    CALLGRIND_STOP_INSTRUMENTATION;
    std::string line = "    held " + std::to_string(frames) + " frames, medians (ms):";
    char text[64];
    for (const auto &[name, times] : passes) {
        std::snprintf(text, sizeof text, " %s %.2f;", name.c_str(), Median(times));
        line += text;
    }
    if (!sums.empty()) {
        std::snprintf(text, sizeof text, " sum %.2f;", Median(sums));
        line += text;
    }
    std::snprintf(text, sizeof text, " cpu %.2f", Median(cpu));
    std::cout << line << text << std::endl;
}

} // namespace

int main(int argc, char **argv) {
    int every = 0;
    std::string path = "Demo.autoplay";
    std::optional<std::string> start;
    std::string shots;
    bool passes = false;
    int until = -1;
    int hold = 0;
    std::string logPath;
    autoplay::Settings settings;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--every" && i + 1 < argc) {
            every = std::atoi(argv[++i]);
        } else if (argument == "--passes") {
            passes = true;
        } else if (argument == "--until" && i + 1 < argc) {
            until = std::atoi(argv[++i]);
        } else if (argument == "--hold" && i + 1 < argc) {
            hold = std::max(std::atoi(argv[++i]), 0);
        } else if (argument == "--log" && i + 1 < argc) {
            logPath = argv[++i];
        } else if (argument == "--start" && i + 1 < argc) {
            start = argv[++i];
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
    autoplay::Script script;
    std::string error;
    if (!autoplay::ReadScript(path, script, error)) {
        std::cerr << error << std::endl;
        return 1;
    }
    std::error_code made;
    if (!shots.empty() && !std::filesystem::create_directories(shots, made) && made) {
        std::cerr << "Could not make " << shots << ": " << made.message() << std::endl;
        return 1;
    }
    settings.startScene = start.value_or(script.HasAwaits() ? std::string() : std::string(autoplay::kLevel));
    autoplay::StartGame(settings);
    if (passes && !GpuPassTimer::Start(static_cast<uint32_t>(VulkanOffscreenTarget::Images.size()))) {
        std::cerr << "The device has no timestamps: no pass times" << std::endl;
        passes = false;
    }
    const bool awaits = script.HasAwaits();
    autoplay::Replay replay(std::move(script));
    const std::vector<autoplay::Checkpoint> &table = autoplay::Checkpoints();
    int last = replay.LastEventFrame() + 1;
    for (const autoplay::Checkpoint &checkpoint : table) {
        last = std::max(last, checkpoint.frame);
    }
    std::cout << autoplay::Describe("start", autoplay::Take(0)) << std::endl;
    // A script with awaits runs until its last line is played; one without runs to its last checkpoint or event.
    if (!awaits) {
        until = until < 0 ? last : std::min(last, until);
    } else if (until < 0) {
        until = std::numeric_limits<int>::max();
    }
    const auto checkpoint = [&](const std::string &name, int frame) {
        std::cout << autoplay::Describe(name, autoplay::Take(frame)) << std::endl;
        if (passes) {
            std::cout << PassTimes() << std::endl;
        }
        const std::string shot = shots + "/" + std::to_string(frame) + ".ppm";
        if (!shots.empty() && !autoplay::WriteFrame(shot)) {
            std::cerr << "Could not write " << shot << std::endl;
        }
    };
    std::size_t met = 0;
    while (replay.Frame() < until && !(awaits && replay.Finished())) {
        replay.RunFrame();
        const int frame = replay.Frame();
        for (; met < replay.Met().size(); ++met) {
            checkpoint("await " + replay.Met()[met].predicate.text, replay.Met()[met].frame);
        }
        for (const autoplay::Checkpoint &entry : table) {
            if (!awaits && entry.frame == frame) {
                checkpoint(entry.name, frame);
            }
        }
        if (every > 0 && frame % every == 0) {
            std::cout << autoplay::Describe("every", autoplay::Take(frame)) << std::endl;
        }
    }
    std::cout << autoplay::Describe("end", autoplay::Take(replay.Frame())) << std::endl;
    if (hold > 0) {
        Hold(hold, passes);
    }
    if (!logPath.empty()) {
        std::ofstream log(logPath, std::ios::binary);
        for (const std::string &line : replay.Log()) {
            log << line << "\n";
        }
        if (!log) {
            std::cerr << "Could not write " << logPath << std::endl;
        }
    }
    autoplay::StopGame();
    if (!replay.Failure().empty()) {
        std::cerr << replay.Failure() << std::endl;
        return 1;
    }
    return 0;
}
