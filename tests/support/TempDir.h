#pragma once
#include <filesystem>
#include <string>

namespace testing_support {

// A fresh folder under the system's temporary folder, removed with everything in it at the end of the scope.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const std::filesystem::path &Path() const { return path_; }
    // Writes a file (binary, exactly the bytes given) below the folder and returns its full path.
    std::filesystem::path Write(const std::string &relative, const std::string &bytes) const;
    std::string Read(const std::string &relative) const;

private:
    std::filesystem::path path_;
};

std::string ReadFileBytes(const std::filesystem::path &path);

} // namespace testing_support
