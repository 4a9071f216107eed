/*
 * Converts engine paths into paths of this OS and tests whether a folder can be written to.
 * ToOsPath swaps the separators and takes the result if it exists; otherwise it walks the elements
 * in order, asking FindNoCase for each one missing on disk. Nothing is kept between calls.
 */
#include "Platform/FilePath.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace platform {

namespace fs = std::filesystem;

namespace {

bool EqualNoCase(const std::string &a, const std::string &b) {
    // tolower is undefined for negative values, which bytes above 127 can be as plain char, hence
    // the casts.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The entry of folder whose name matches name without regard to case, or an empty path.
fs::path FindNoCase(const fs::path &folder, const std::string &name) {
    std::error_code ec;
    std::vector<fs::path> matches;
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (EqualNoCase(it->path().filename().string(), name)) {
            matches.push_back(it->path().filename());
        }
    }
    if (matches.empty()) {
        return {};
    }
    // Directory order is unspecified, so sorting makes the choice repeatable: of "Readme.txt" and
    // "README.txt", the second wins.
    std::sort(matches.begin(), matches.end());
    return folder / matches.front();
}

} // namespace

std::string ToOsSeparators(std::string_view enginePath) {
    std::string out(enginePath);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

fs::path ToOsPath(std::string_view enginePath) {
    const fs::path exact(ToOsSeparators(enginePath));
    std::error_code ec;
    if (exact.empty() || fs::exists(exact, ec)) {
        return exact;
    }
    // Walk element by element, keeping exact matches and resolving the missing ones without regard to case.
    fs::path resolved;
    bool first = true;
    for (const fs::path &part : exact) {
        const std::string name = part.string();
        // The root of an absolute path is taken as it is, since it has no parent folder to search.
        if (first && exact.has_root_directory() && name == exact.root_directory().string()) {
            resolved = part;
            first = false;
            continue;
        }
        first = false;
        if (name.empty() || name == "." || name == "..") {
            resolved /= part;
            continue;
        }
        fs::path candidate = resolved / part;
        if (!fs::exists(candidate, ec)) {
            fs::path found = FindNoCase(resolved, name);
            // One element without a match drops the whole walk, including names already resolved.
            if (found.empty()) {
                return exact;
            }
            candidate = found;
        }
        resolved = candidate;
    }
    return resolved;
}

bool IsWritableFolder(const fs::path &folder, std::string &reason) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        reason = ec ? ec.message() : std::string("not a folder");
        return false;
    }
    // Creating a file in a folder takes both write and search permission on it.
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace platform
