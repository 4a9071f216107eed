#pragma once
#include "EngineLib/Objects/SoundAsset.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The raw asset folder, named on line 2 of "folderLoc.txt" followed by "\": the prefix of every asset path.
extern std::string AssetRoot;

// Walks the raw asset folder once at start-up, sorting every file into a list by its extension, recording each
// file's last-write time and the names of the files below a "Scenes" folder. Paths keep "\" as separators.
namespace RawFolderLoader {

extern std::string RootFolder; // line 2 of the folder list, as written

extern std::vector<std::string> TextureFiles;         // ".dds"
extern std::vector<std::string> MeshFiles;            // ".boi"
extern std::vector<std::string> MaterialFiles;        // ".mtl"
extern std::vector<std::string> PrefabFiles;          // ".pfb"
extern std::vector<std::string> SoundFiles;           // ".ogg"
extern std::vector<std::string> BehaviourTreeFiles;   // ".bht"
extern std::vector<std::string> AnimationFiles;       // ".ani"
extern std::vector<std::string> MaterialGraphFiles;   // ".mgr"
extern std::vector<std::string> AvatarMaskFiles;      // ".ask"
extern std::vector<std::string> SpriteAnimationFiles; // ".sani"
extern std::vector<SoundAsset> SoundAssets;           // one per ".ogg" file

// Full path -> last-write time in 100-nanosecond intervals since 1601-01-01 UTC.
extern std::map<std::string, std::uint64_t> FileTimes;
// Names (no folder) of the files whose full path contains "\Scenes\", in discovery order.
extern std::vector<std::string> SceneFileNames;

// Reads "folderLoc.txt" from the working directory and walks the folder it names. A missing folder list ends
// the program through the critical-error report.
void Init();

// Walks one folder and its subfolders, entries in name order.
void PreloadFilesInFolder(const std::string &folder);

// The smallest N >= 1 for which name + "." + N is not among the scene file names.
int GetFreeCopyNumber(const std::string &name);

} // namespace RawFolderLoader
