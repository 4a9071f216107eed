// One save of the progress file, as the game makes it (a temporary file beside it, synced, renamed over it, the folder
// synced), beside the same atomic write without the two syncs and the plain truncating rewrite in place that a save
// could be instead. The files live in a folder under the working directory, so that they sit on the disk a player's
// save folder would be on rather than in a memory file system.
#include "EngineLib/Core/Output.h"
#include "EngineLib/Core/SaveFolder.h"
#include "EngineLib/GameSystems/UI/GameConfig.h"
#include "Platform/TextFile.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const std::string kText = "Last Unlocked Level: 3\nCollectable State: 010010000000000001\n";

// A fresh folder for one row, removed at the end of it.
struct Folder {
    fs::path path = fs::current_path() / ("progress-save-bench." + std::to_string(::getpid()));
    Folder() { fs::create_directories(path); }
    ~Folder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

void BM_GameSave(benchmark::State &state) {
    Folder folder;
    SaveFolder::Path = folder.path.string();
    std::ostringstream printed;
    std::ostream *before = Output::Attach(&printed);
    GameConfig::Load();
    for (auto _ : state) {
        GameConfig::collectableState_[4] = !GameConfig::collectableState_[4];
        GameConfig::Save(3);
        printed.str("");
    }
    Output::Attach(before);
    if (printed.str().find("SAVING FAILED") != std::string::npos) {
        state.SkipWithError("the save failed");
    }
}
BENCHMARK(BM_GameSave)->Unit(benchmark::kMicrosecond);

void BM_AtomicWriteWithoutSync(benchmark::State &state) {
    Folder folder;
    const fs::path file = folder.path / "GameConfig.txt";
    for (auto _ : state) {
        if (!platform::WriteCrLfFile(file, kText)) {
            state.SkipWithError("the write failed");
            break;
        }
    }
}
BENCHMARK(BM_AtomicWriteWithoutSync)->Unit(benchmark::kMicrosecond);

void BM_RewriteInPlace(benchmark::State &state) {
    Folder folder;
    const fs::path file = folder.path / "GameConfig.txt";
    const std::string text = platform::ToCrLf(kText);
    for (auto _ : state) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << text;
        out.close();
        if (out.fail()) {
            state.SkipWithError("the write failed");
            break;
        }
    }
}
BENCHMARK(BM_RewriteInPlace)->Unit(benchmark::kMicrosecond);

} // namespace
