#include "EngineLib/Objects/RawFolderLoader.h"

#include "EngineLib/Core/CallTrace.h"
#include "EngineLib/Core/DebugLog.h"
#include "EngineLib/Core/ErrorLog.h"
#include "EngineLib/Core/Output.h"
#include "EngineLib/Objects/AssetLoaders.h"
#include "Platform/FilePath.h"
#include "Platform/TextFile.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <system_error>

std::string AssetRoot;

namespace RawFolderLoader {

std::string RootFolder;

std::vector<std::string> TextureFiles;
std::vector<std::string> MeshFiles;
std::vector<std::string> MaterialFiles;
std::vector<std::string> PrefabFiles;
std::vector<std::string> SoundFiles;
std::vector<std::string> BehaviourTreeFiles;
std::vector<std::string> AnimationFiles;
std::vector<std::string> MaterialGraphFiles;
std::vector<std::string> AvatarMaskFiles;
std::vector<std::string> SpriteAnimationFiles;
std::vector<SoundAsset> SoundAssets;

std::map<std::string, std::uint64_t> FileTimes;
std::vector<std::string> SceneFileNames;

namespace {

// What the report of a missing folder list names: its expression and the line it is known by (the file is this
// one).
constexpr ErrorLog::ReportText kNoFolderListReport{L"ifile.is_open()", nullptr, 55};
// A folder list that names no usable folder: the expression says what was checked.
constexpr ErrorLog::ReportText kNoUsableFolderReport{L"std::filesystem::is_directory(RootFolder)"};

// Seconds between 1601-01-01 and 1970-01-01, the two epochs of file times.
constexpr std::int64_t kEpochDifferenceSeconds = 11644473600LL;

std::uint64_t ToFileTime(std::filesystem::file_time_type time) {
    using namespace std::chrono;
    const auto sinceUnixEpoch = duration_cast<nanoseconds>(file_clock::to_sys(time).time_since_epoch());
    const std::int64_t intervals = sinceUnixEpoch.count() / 100 + kEpochDifferenceSeconds * 10'000'000LL;
    return intervals < 0 ? 0 : static_cast<std::uint64_t>(intervals);
}

// The list a file of this extension belongs to; null for the extensions that go to no list (".spv", ".scn",
// ".ttf") and every unknown one.
std::vector<std::string> *ListFor(const std::string &extension) {
    struct Entry {
        const char *extension;
        std::vector<std::string> *list;
    };
    static const Entry kLists[] = {
        {".dds", &TextureFiles},          {".boi", &MeshFiles},          {".mtl", &MaterialFiles},
        {".pfb", &PrefabFiles},           {".ogg", &SoundFiles},         {".bht", &BehaviourTreeFiles},
        {".ani", &AnimationFiles},        {".mgr", &MaterialGraphFiles}, {".ask", &AvatarMaskFiles},
        {".sani", &SpriteAnimationFiles},
    };
    for (const Entry &entry : kLists) {
        if (extension == entry.extension) {
            return entry.list;
        }
    }
    return nullptr;
}

void AddFile(const std::string &folder, const std::string &name, const std::filesystem::path &osPath) {
    const std::size_t dot = name.rfind('.');
    const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
    const std::string fullPath = folder + "\\" + name;

    // Each file is opened once, only to learn that it can be read and when it was last written.
    std::ifstream file(osPath, std::ios::binary);
    if (!file.is_open()) {
        const int code = errno;
        DebugLog::LogErrorCode("RawFolderLoader PreloadFilesInFolder: CreateFileA error no ",
                               static_cast<std::uint32_t>(code));
        return;
    }
    std::error_code error;
    const auto time = std::filesystem::last_write_time(osPath, error);
    if (error) {
        DebugLog::LogErrorCode("RawFolderLoader PreloadFilesInFolder: GetFileTime error no ",
                               static_cast<std::uint32_t>(error.value()));
    } else {
        FileTimes[fullPath] = ToFileTime(time);
    }
    file.close();

    if (std::vector<std::string> *list = ListFor(extension)) {
        list->push_back(fullPath);
        if (list == &SoundFiles) {
            SoundAssets.emplace_back(fullPath);
        }
    }
    if (fullPath.find("\\Scenes\\") != std::string::npos) {
        SceneFileNames.push_back(name);
    }
}

} // namespace

void Init() {
    CallTrace::Note("RawFolderLoader::Init");
    std::ifstream ifile("folderLoc.txt");
    ErrorLog::Critical(ifile.is_open(), "Folder locations could not be found.", kNoFolderListReport);

    std::string line;
    platform::GetLine(ifile, line); // line 1 only describes the file
    line.clear();
    platform::GetLine(ifile, line);
    RootFolder = line;
    AssetRoot = line + "\\";

    // Without a usable folder nothing loads and no scene can start: the start-up stops here, at the first cause,
    // with the report saying which file is wrong and how (every later failure would only follow from it).
    std::error_code error;
    const std::string listPath = std::filesystem::absolute("folderLoc.txt", error).generic_string();
    std::string problem;
    if (RootFolder.empty()) {
        problem = "The folder list " + listPath + " names no raw asset folder: its line 2 must hold the folder's path";
    } else {
        const std::filesystem::path folder = platform::ToOsPath(RootFolder);
        if (!std::filesystem::exists(folder, error)) {
            problem = "The raw asset folder " + folder.generic_string() + " named in " + listPath + " does not exist";
        } else if (!std::filesystem::is_directory(folder, error)) {
            problem = "The raw asset folder " + folder.generic_string() + " named in " + listPath + " is not a folder";
        }
    }
    if (!problem.empty()) {
        Output::Stream() << problem << std::endl;
        ErrorLog::Critical(false, problem.c_str(), kNoUsableFolderReport);
        return;
    }

    TextureFiles.clear();
    MeshFiles.clear();
    PreloadFilesInFolder(RootFolder);
    // The renderer does not exist yet: the texture and mesh registries keep the lists for their asset loading.
    const AssetLoaderTable &loaders = AssetLoaders();
    if (loaders.textureFiles != nullptr) {
        loaders.textureFiles(TextureFiles);
    }
    if (loaders.meshFiles != nullptr) {
        loaders.meshFiles(MeshFiles);
    }
}

void PreloadFilesInFolder(const std::string &folder) {
    // An empty folder name names nothing: the walk never starts at the root of the file system.
    if (folder.empty()) {
        return;
    }
    const std::filesystem::path osFolder = platform::ToOsPath(folder);
    std::error_code error;
    std::filesystem::directory_iterator entries(osFolder, error);
    if (error) {
        return;
    }

    struct Found {
        std::string name;
        bool folder;
    };
    std::vector<Found> found;
    for (const std::filesystem::directory_entry &entry : entries) {
        std::error_code typeError;
        const bool isFolder = entry.is_directory(typeError);
        found.push_back({entry.path().filename().string(), isFolder && !typeError});
    }
    // The file system hands entries out in no particular order; name order makes every machine walk alike.
    std::sort(found.begin(), found.end(), [](const Found &a, const Found &b) { return a.name < b.name; });

    for (const Found &entry : found) {
        if (entry.name.empty() || entry.name[0] == '.') {
            continue;
        }
        // The file system says what is a folder; a folder name may hold a "." and a file may have none.
        if (entry.folder) {
            PreloadFilesInFolder(folder + "\\" + entry.name);
        } else {
            AddFile(folder, entry.name, osFolder / entry.name);
        }
    }
}

int GetFreeCopyNumber(const std::string &name) {
    const std::size_t dot = name.find('.');
    const std::string base = name.substr(0, dot);
    const std::string rest = dot == std::string::npos ? std::string() : name.substr(dot);
    int n = 1;
    while (std::find(SceneFileNames.begin(), SceneFileNames.end(), base + rest + "." + std::to_string(n)) !=
           SceneFileNames.end()) {
        ++n;
    }
    return n;
}

} // namespace RawFolderLoader
