#include "EngineLib/GameSystems/UI/GameConfig.h"

#include "EngineLib/Core/CallTrace.h"
#include "EngineLib/Core/Output.h"
#include "EngineLib/Core/SaveFolder.h"
#include "EngineLib/Core/StateReset.h"
#include "EngineLib/GameSystems/UI/LevelSelectMenu.h"
#include "EngineLib/GameSystems/UI/MenuNames.h"
#include "EngineLib/GameSystems/UI/ReportSelectMenu.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/SetUp.h"
#include "Platform/FilePath.h"
#include "Platform/NumberText.h"
#include "Platform/TextFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace GameConfig {

int lastUnlockedLevel_ = 0;
CollectableFlags collectableState_{};
CollectableFlags savedCollectableState_{};
std::string FilePath;

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kFileName = "GameConfig.txt";
constexpr std::string_view kLevelLabel = "Last Unlocked Level: "; // 21 characters
constexpr std::string_view kFlagsLabel = "Collectable State: ";   // 19 characters

// The path the player finds the file under: absolute, "/" separators.
std::string Shown(const fs::path &file) {
    std::error_code ignored;
    const fs::path full = fs::absolute(file, ignored);
    return (full.empty() ? file : full).generic_string();
}

std::string FileText(int level, const CollectableFlags &flags) {
    std::string text = std::string(kLevelLabel) + std::to_string(level) + "\n" + std::string(kFlagsLabel);
    for (const bool found : flags) {
        text.push_back(found ? '1' : '0');
    }
    return text + "\n";
}

// Replaces the file in one step, the data and the rename on the disk before it reports success.
bool WriteFile(const fs::path &file, const std::string &text, std::string &reason) {
    return platform::WriteCrLfFile(file, text, &reason, platform::WriteSync::FileAndFolder);
}

void PrintSaveFailed(const fs::path &file, const std::string &reason) {
    Output::Print("SAVING FAILED: " + Shown(file) + ": " + reason);
}

// A save killed before its rename leaves its temporary file ("GameConfig.txt.<pid>.part") beside the file: the old
// file is still whole, so the leftover is only removed, never read.
void RemoveStaleTemporaryFiles(const fs::path &file) {
    const std::string prefix = file.filename().string() + ".";
    constexpr std::string_view kSuffix = ".part";
    std::error_code error;
    fs::path folder = file.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    std::vector<fs::path> stale;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= prefix.size() + kSuffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
            name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0) {
            continue;
        }
        const std::string_view pid(name.data() + prefix.size(), name.size() - prefix.size() - kSuffix.size());
        std::error_code kind;
        if (std::all_of(pid.begin(), pid.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }) &&
            it->is_regular_file(kind)) {
            stale.push_back(it->path());
        }
    }
    for (const fs::path &path : stale) {
        fs::remove(path, error);
    }
}

enum class ReadResult { Read, Missing, Unreadable };

// A real file is a few dozen bytes; a file that is not one is read no further than this.
constexpr std::size_t kReadLimit = 1 << 20;

// The file's first two lines, and whatever came with them in the last read: the rest is never needed.
ReadResult ReadStart(const fs::path &file, std::string &bytes, std::string &reason) {
    // Not blocking: a pipe in the file's place reads as an empty file instead of holding the start-up.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR) {
            return ReadResult::Missing;
        }
        reason = std::error_code(error, std::generic_category()).message();
        return ReadResult::Unreadable;
    }
    bytes.clear();
    char buffer[4096];
    int feeds = 0;
    while (feeds < 2 && bytes.size() < kReadLimit) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            reason = std::error_code(errno, std::generic_category()).message();
            ::close(fd);
            return ReadResult::Unreadable;
        }
        if (got == 0) {
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
        feeds += static_cast<int>(std::count(buffer, buffer + got, '\n'));
    }
    ::close(fd);
    return ReadResult::Read;
}

// Line n (from 0) of the bytes as a line reader gives it: up to its line feed, a trailing carriage return dropped;
// false when the text ends before it.
bool LineOf(const std::string &bytes, int n, std::string &line) {
    std::size_t start = 0;
    for (int i = 0; i < n; ++i) {
        const std::size_t feed = bytes.find('\n', start);
        if (feed == std::string::npos) {
            return false;
        }
        start = feed + 1;
    }
    if (start >= bytes.size()) {
        return false;
    }
    const std::size_t feed = bytes.find('\n', start);
    line = bytes.substr(start, feed == std::string::npos ? std::string::npos : feed - start);
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return true;
}

// Parses the two lines. A line that is missing or too short to hold its label reads as on a first run and is
// reported; the labels themselves are never compared.
void Parse(const std::string &bytes, const std::string &shown) {
    const auto damaged = [&shown](int line, const char *what) {
        Output::Print("Progress file " + shown + " is damaged (line " + std::to_string(line) + " " + what +
                      "); it is kept until the next save");
    };
    std::string line;
    if (!LineOf(bytes, 0, line)) {
        damaged(1, "is missing");
    } else if (line.size() < kLevelLabel.size()) {
        damaged(1, "is shorter than its label");
    } else {
        lastUnlockedLevel_ = platform::Atoi(std::string_view(line).substr(kLevelLabel.size()));
    }
    if (!LineOf(bytes, 1, line)) {
        damaged(2, "is missing");
    } else if (line.size() < kFlagsLabel.size()) {
        damaged(2, "is shorter than its label");
    } else {
        const std::string_view flags = std::string_view(line).substr(kFlagsLabel.size());
        for (std::size_t i = 0; i < flags.size() && i < collectableState_.size(); ++i) {
            collectableState_[i] = flags[i] != '0';
        }
    }
}

} // namespace

void Load() {
    CallTrace::Note("GameConfig::Load");
    FilePath = SaveFolder::GetFilePath(std::string(kFileName));
    const fs::path file = platform::ToOsPath(FilePath);
    const std::string shown = Shown(file);
    Output::Print(shown);
    RemoveStaleTemporaryFiles(file);

    // The first-run values, which stand for whatever cannot be read.
    lastUnlockedLevel_ = 1;
    collectableState_.fill(false);
    savedCollectableState_.fill(false);

    std::string bytes;
    std::string reason;
    switch (ReadStart(file, bytes, reason)) {
    case ReadResult::Missing:
        // Only a file that is not there is made: one that exists is the player's, readable or not.
        if (!WriteFile(file, FileText(1, collectableState_), reason)) {
            PrintSaveFailed(file, reason);
        }
        break;
    case ReadResult::Unreadable:
        Output::Print("Progress file " + shown + " cannot be read (" + reason + "); it is kept until the next save");
        break;
    case ReadResult::Read:
        Parse(bytes, shown);
        savedCollectableState_ = collectableState_;
        break;
    }
}

void Save(int level) {
    Output::Print("SAVING");
    CollectableFlags written{};
    for (std::size_t i = 0; i < written.size(); ++i) {
        written[i] = collectableState_[i] || savedCollectableState_[i];
    }
    lastUnlockedLevel_ = level;
    const std::string text = FileText(level, written);
    Output::Stream() << text;

    const fs::path file = platform::ToOsPath(FilePath);
    std::string reason;
    if (WriteFile(file, text, reason)) {
        Output::Print("SAVING COMPLETE");
    } else {
        PrintSaveFailed(file, reason);
    }
}

void ResetProgress() {
    collectableState_.fill(false);
    savedCollectableState_.fill(false);
    Save(1);
    if (auto *levels = Require<LevelSelectMenu>(ObjectRegistry::FindByName(MenuScreen::kLevelSelect))) {
        levels->OnInit();
    }
    if (auto *reports = Require<ReportSelectMenu>(ObjectRegistry::FindByName(MenuScreen::kReportSelect))) {
        reports->Refresh();
    }
}

void Reset() {
    lastUnlockedLevel_ = 0;
    collectableState_.fill(false);
    savedCollectableState_.fill(false);
    FilePath.clear();
}

const StateReset kReset(ResetStage::Game, "GameConfig", &Reset);

} // namespace GameConfig
