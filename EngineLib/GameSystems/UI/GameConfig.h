#pragma once
#include <array>
#include <string>

// The player's progress: the last level unlocked and which of the 18 collectable reports were found. One record for
// the whole program, read once at start-up from "GameConfig.txt" in the save folder and written back only by Save.
// The file has two lines, written with CR LF and read with either line end:
//
//     Last Unlocked Level: 2
//     Collectable State: 010000000000000000
//
// A save replaces the file in one step, so a kill or a full disk mid-write leaves the old file whole. A file that
// exists but cannot be read, or has a line too short to hold its label, is never replaced by Load: the game then
// starts from the first-run values of what it could not read and says so, naming the file.
namespace GameConfig {

constexpr int kCollectableCount = 18;
using CollectableFlags = std::array<bool, kCollectableCount>;

// Index = collectable id - 1.
extern int lastUnlockedLevel_;                  // 0 until loaded; 1 = only the first level
extern CollectableFlags collectableState_;      // found: as loaded, plus those picked up since
extern CollectableFlags savedCollectableState_; // as read from the file at load (or cleared by a reset)
extern std::string FilePath;                    // engine path of the file, kept by Load for Save

// Reads the file (its OS path printed first). A missing file is created with level 1 and no flag; one that cannot
// be read gives those values in memory and is kept. Stale temporary files of killed saves are removed first.
void Load();
// Writes the level and the flags (a flag set in either record is written as found), replacing the file, and sets
// lastUnlockedLevel_ = level. Prints "SAVING", the two lines, then "SAVING COMPLETE", or, when the file could not
// be written, "SAVING FAILED: <OS path>: <reason>" (the old file then stays as it was; the values stay in memory).
void Save(int level);
// Clears both flag records and saves level 1; then the level-select menu ("LevelSelectScreen") locks its buttons
// again and the report menu ("ReportSelectMenu") refreshes its list.
void ResetProgress();

// Every value above back to its start (nothing is read or written).
void Reset();

} // namespace GameConfig
