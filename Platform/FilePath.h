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

} // namespace platform
