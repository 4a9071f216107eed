#include "EngineLib/Misc/SaveFolder.h"
#include "Platform/FilePath.h"
#include "Platform/Shell.h"
#include <filesystem>
#include <system_error>

std::string SaveFolder::Path;

void SaveFolder::Create() {
    std::string documents;
    PWSTR wide = nullptr;
    if (SHGetKnownFolderPath(FOLDERID_Documents, 0, nullptr, &wide) == S_OK) {
        // Linux paths have no length limit worth a fixed buffer: the whole path is converted.
        if (!platform::WideToMultibyte(wide, documents, static_cast<std::size_t>(-1))) {
            documents.clear();
        }
    }
    CoTaskMemFree(wide);
    // Without a Documents folder the save folder lives in the working directory rather than at the file
    // system's root.
    Path = documents.empty() ? std::string("Tolvanes") : documents + "\\Tolvanes";
    std::error_code ignored;
    std::filesystem::create_directories(platform::ToOsPath(Path), ignored);
}

std::string SaveFolder::GetFilePath(const std::string &name) {
    return Path + "\\" + name;
}
