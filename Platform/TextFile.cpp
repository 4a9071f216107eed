#include "Platform/TextFile.h"

#include <fstream>
#include <string>
#include <system_error>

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
} // namespace

WriteHook SetWriteHook(WriteHook hook) {
    const WriteHook before = CurrentWriteHook;
    CurrentWriteHook = hook;
    return before;
}

bool WriteCrLfFile(const std::filesystem::path &path, std::string_view text) {
    // The text goes to a file of its own beside the target, which then takes the target's place in one step: a
    // reader never sees half a file, a process ended during the write leaves the old file whole, and a write that
    // fails leaves the old file as it was.
    std::filesystem::path partial = path;
    partial += "." + std::to_string(::getpid()) + ".part";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        if (!out.is_open()) {
            return false;
        }
        const std::string converted = ToCrLf(text);
        const std::streamsize half = static_cast<std::streamsize>(converted.size() / 2);
        out.write(converted.data(), half);
        out.flush();
        Step(WriteStep::HalfWritten, path);
        out.write(converted.data() + half, static_cast<std::streamsize>(converted.size()) - half);
        out.close();
        if (out.fail()) {
            std::error_code ignored;
            std::filesystem::remove(partial, ignored);
            return false;
        }
    }
    Step(WriteStep::Written, path);
    std::error_code error;
    std::filesystem::rename(partial, path, error);
    if (error) {
        std::filesystem::remove(partial, error);
        return false;
    }
    Step(WriteStep::Replaced, path);
    return true;
}

} // namespace platform
