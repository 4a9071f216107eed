#include "Platform/TextFile.h"

#include <cerrno>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

bool GetLine(std::istream &in, std::string &line) {
    if (!std::getline(in, line)) {
        return false;
    }
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return true;
}

bool GetLine(std::istream &in, std::string &line, std::size_t &consumed) {
    if (!std::getline(in, line)) {
        consumed = 0;
        return false;
    }
    // std::getline sets eofbit only when the text ended before a line end.
    consumed = line.size() + (in.eof() ? 0 : 1);
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return true;
}

std::string ToCrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) {
            out.push_back('\r');
        }
        out.push_back(text[i]);
    }
    return out;
}

namespace {
WriteHook CurrentWriteHook = nullptr;

void Step(WriteStep step, const std::filesystem::path &target) {
    if (CurrentWriteHook != nullptr) {
        CurrentWriteHook(step, target);
    }
}

// The system's text for the error number.
std::string Reason(int error) {
    return std::error_code(error, std::generic_category()).message();
}

// Writes all the bytes, going on after a short write; false with errno set when the system refuses.
bool WriteAll(int fd, const char *data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Syncs the folder that holds the path, so that a rename in it is on the disk. The result is not looked at: the new
// file is in place whatever it says, and some file systems refuse to sync a folder at all.
void SyncFolderOf(const std::filesystem::path &path) {
    std::filesystem::path folder = path.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

WriteHook SetWriteHook(WriteHook hook) {
    const WriteHook before = CurrentWriteHook;
    CurrentWriteHook = hook;
    return before;
}

bool WriteCrLfFile(const std::filesystem::path &path, std::string_view text, std::string *reason, WriteSync sync) {
    // The text goes to a file of its own beside the target, which then takes the target's place in one step: a
    // reader never sees half a file, a process ended during the write leaves the old file whole, and a write that
    // fails leaves the old file as it was.
    std::filesystem::path partial = path;
    partial += "." + std::to_string(::getpid()) + ".part";
    const auto fail = [&](int error, bool created) {
        if (reason != nullptr) {
            *reason = Reason(error);
        }
        if (created) {
            ::unlink(partial.c_str());
        }
        return false;
    };

    const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        return fail(errno, false);
    }
    const std::string converted = ToCrLf(text);
    const std::size_t half = converted.size() / 2;
    if (!WriteAll(fd, converted.data(), half)) {
        const int error = errno;
        ::close(fd);
        return fail(error, true);
    }
    Step(WriteStep::HalfWritten, path);
    if (!WriteAll(fd, converted.data() + half, converted.size() - half) ||
        (sync == WriteSync::FileAndFolder && ::fsync(fd) != 0)) {
        const int error = errno;
        ::close(fd);
        return fail(error, true);
    }
    if (::close(fd) != 0) {
        return fail(errno, true);
    }
    Step(WriteStep::Written, path);
    if (::rename(partial.c_str(), path.c_str()) != 0) {
        return fail(errno, true);
    }
    if (sync == WriteSync::FileAndFolder) {
        SyncFolderOf(path);
    }
    Step(WriteStep::Replaced, path);
    return true;
}

} // namespace platform
