#include "EngineLib/Core/SaveFolder.h"
#include "EngineLib/Core/CallTrace.h"
#include "EngineLib/Core/Output.h"
#include "Platform/FilePath.h"
#include "Platform/Shell.h"
#include <filesystem>
#include <system_error>

std::string SaveFolder::Path;

void SaveFolder::Create() {
    CallTrace::Note("SaveFolder::Create");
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
    const std::filesystem::path folder = platform::ToOsPath(Path);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // A folder that cannot hold files loses the error log and the progress file without a word: say so once,
    // at start-up, and go on.
    std::string reason;
    if (error && !std::filesystem::is_directory(folder)) {
        Output::Stream() << "Warning: the save folder " << folder.generic_string() << " could not be created ("
                         << error.message() << "); the error log and the progress file cannot be saved" << std::endl;
    } else if (!platform::IsWritableFolder(folder, reason)) {
        Output::Stream() << "Warning: the save folder " << folder.generic_string() << " is not writable (" << reason
                         << "); the error log and the progress file cannot be saved" << std::endl;
    }
}

std::string SaveFolder::GetFilePath(const std::string &name) {
    return Path + "\\" + name;
}
