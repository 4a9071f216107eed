#pragma once
#include <string>

// The folder under the user's Documents folder that holds the error log and the progress file.
class SaveFolder {
public:
    // The Documents folder followed by "\Tolvanes" (an engine path: "\" separates its parts).
    static std::string Path;

    // Sets Path and creates the folder (and a missing Documents folder above it). Prints one warning line when the
    // folder cannot be created or written; the game goes on without saving.
    static void Create();
    // Path, "\" and the file name.
    static std::string GetFilePath(const std::string &name);
};
