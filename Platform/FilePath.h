#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// Turns an engine path, whose separators are "\" (and sometimes "/"), into a path of this OS.
// When the exact name does not exist, each missing element is looked up case-insensitively in its folder;
// the first match in name order is taken. When nothing matches, the converted path is returned unchanged
// so that callers report the name they asked for.
std::filesystem::path ToOsPath(std::string_view enginePath);

// The converted path without the case-insensitive lookup.
std::string ToOsSeparators(std::string_view enginePath);

// Whether this process may create files in the folder. False, with the system's reason, when it is no folder or
// refuses writing (a read-only mount, missing permissions).
bool IsWritableFolder(const std::filesystem::path &folder, std::string &reason);

} // namespace platform
