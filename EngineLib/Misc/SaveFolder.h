#pragma once
#include <string>

// The folder under the user's Documents folder that holds the error log and the progress file.
class SaveFolder {
public:
    // The Documents folder followed by "\Tolvanes" (an engine path: "\" separates its parts).
    static std::string Path;

    // Sets Path and creates the folder (and a missing Documents folder above it). Reports nothing.
    static void Create();
    // Path, "\" and the file name.
    static std::string GetFilePath(const std::string &name);
};
