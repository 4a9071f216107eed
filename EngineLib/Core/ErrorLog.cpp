#include "EngineLib/Core/ErrorLog.h"
#include "EngineLib/Core/Output.h"
#include "EngineLib/Core/SaveFolder.h"
#include "EngineLib/Core/StateReset.h"
#include "EngineLib/Core/Window.h"
#include "Platform/FilePath.h"
#include "Platform/Shell.h"
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace {
// The report's texts are converted into buffers of this size; a text that does not fit is left out.
constexpr std::size_t kTextBuffer = 260;

// What became of the last report of this process, for the box that follows it.
enum class ReportFile { NotWritten, Written, Failed };
ReportFile LastReport = ReportFile::NotWritten;
std::string LastReportPath;   // the OS path of "ErrorLog.txt", "/" separators
std::string LastReportReason; // why it could not be written
ErrorLog::RaisedAt LastRaised;

struct DamageNotes {
    std::vector<std::string> kept;
    std::size_t more = 0;
};
DamageNotes &Damage() {
    static DamageNotes notes;
    return notes;
}

// The message of a report: the caller's, then the damaged files noted before it. Null when there is neither.
std::optional<std::string> ReportMessage(const char *message) {
    const DamageNotes &damage = Damage();
    if (damage.kept.empty()) {
        return message != nullptr ? std::optional<std::string>(message) : std::nullopt;
    }
    std::string text = message != nullptr ? std::string(message) + ". " : std::string();
    text += "Asset files found damaged or missing before this: ";
    for (std::size_t i = 0; i < damage.kept.size(); ++i) {
        text += (i == 0 ? "" : "; ") + damage.kept[i];
    }
    if (damage.more != 0) {
        text += "; and " + std::to_string(damage.more) + " more (the terminal lists them)";
    }
    return text;
}

// The path as wide text; the engine's source paths are plain ASCII, anything else is shown as '?'.
std::wstring Widen(std::string_view text) {
    std::wstring wide;
    wide.reserve(text.size());
    for (const char c : text) {
        wide.push_back(static_cast<unsigned char>(c) < 0x80 ? static_cast<wchar_t>(c) : L'?');
    }
    return wide;
}

// Writes the report whole, replacing an earlier one. False, with the reason, when the file cannot be
// opened, written or closed.
bool WriteReport(const std::string &path, const std::string &report, std::string &reason) {
    errno = 0;
    std::FILE *file = std::fopen(path.c_str(), "wb");
    if (!file) {
        reason = std::strerror(errno != 0 ? errno : EIO);
        return false;
    }
    const bool written = std::fwrite(report.data(), 1, report.size(), file) == report.size();
    const int writeError = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        reason = std::strerror(writeError != 0 ? writeError : (errno != 0 ? errno : EIO));
        return false;
    }
    return true;
}
} // namespace

const char *ErrorLog::FromRepositoryRoot(const char *path) {
    // Every source file is compiled from the same tree as this one: its root is this file's path without its own
    // place in the tree.
    static constexpr std::string_view kSelf = __FILE__;
    static constexpr std::string_view kTail = "EngineLib/Core/ErrorLog.cpp";
    if (path == nullptr) {
        return "";
    }
    if (kSelf.size() <= kTail.size() || kSelf.substr(kSelf.size() - kTail.size()) != kTail) {
        return path;
    }
    const std::string_view root = kSelf.substr(0, kSelf.size() - kTail.size());
    const std::string_view text = path;
    return text.substr(0, root.size()) == root ? path + root.size() : path;
}

ErrorLog::RaisedAt ErrorLog::LastRaisedAt() {
    return LastRaised;
}

void ErrorLog::Critical(bool condition, const char *message, const ReportText &text, const char *file,
                        std::uint32_t line) {
    if (condition) {
        return;
    }
    LastRaised = RaisedAt{FromRepositoryRoot(file), line};
    // The report may name a place fixed for it; the terminal always gets the real one, with what was checked and
    // what the check says of it.
    const wchar_t *expression = text.expression != nullptr ? text.expression : L"false";
    std::string expressionText;
    platform::WideToMultibyte(expression, expressionText, kTextBuffer);
    Output::Stream() << "Critical error raised at " << LastRaised.file << ":" << LastRaised.line << ": "
                     << expressionText << " was false" << (message != nullptr ? ": " : "")
                     << (message != nullptr ? message : "") << std::endl;
    const std::wstring reportFile = text.sourceFile != nullptr ? std::wstring(text.sourceFile) : Widen(LastRaised.file);
    const std::int32_t reportLine = text.line.value_or(static_cast<std::int32_t>(line));
    CriticalAssert(0, message, expression, reportFile.c_str(), reportLine);
}

void ErrorLog::CriticalAssert(std::uint8_t condition, const char *message, const wchar_t *expression,
                              const wchar_t *sourceFile, std::int32_t line) {
    if (condition) {
        return;
    }
    std::string expressionText;
    std::string fileText;
    platform::WideToMultibyte(expression, expressionText, kTextBuffer);
    platform::WideToMultibyte(sourceFile, fileText, kTextBuffer);
    const std::optional<std::string> fullMessage = ReportMessage(message);
    message = fullMessage ? fullMessage->c_str() : nullptr;

    std::string report;
    report += "Critical error evaluating (expression evaluated to false): \r\n";
    report += expressionText + "\r\n";
    report += "\r\n";
    report += "The event occured at \r\n";
    report += fileText + "\r\n";
    report += "at line " + std::to_string(static_cast<std::uint32_t>(line)) + "\r\n";
    report += "\r\n";
    if (message) {
        report += std::string("Additional information provided: ") + message + ".\r\n";
    } else {
        report += "No additional information provided.";
    }
    // Opening for writing empties the file: each report replaces the previous one. When the file cannot be
    // written the report goes to standard error instead, so that it is not lost, and the box says so.
    // Named by its full path: a save folder in the working directory still gives a path the user can find.
    std::error_code ignored;
    const std::filesystem::path logPath = platform::ToOsPath(SaveFolder::GetFilePath("ErrorLog.txt"));
    const std::filesystem::path fullPath = std::filesystem::absolute(logPath, ignored);
    LastReportPath = (fullPath.empty() ? logPath : fullPath).generic_string();
    if (WriteReport(LastReportPath, report, LastReportReason)) {
        LastReport = ReportFile::Written;
    } else {
        LastReport = ReportFile::Failed;
        // The terminal gets plain line ends.
        std::string shown;
        for (const char c : report) {
            if (c != '\r') {
                shown += c;
            }
        }
        std::fprintf(stderr, "The error log could not be written to %s (%s). The report:\n%s\n", LastReportPath.c_str(),
                     LastReportReason.c_str(), shown.c_str());
        std::fflush(stderr);
    }
    ShowAndExit(expressionText.c_str(), message);
}

void ErrorLog::ShowAndExit(const char *expression, const char *message) {
    std::string text = std::string(expression ? expression : "") + " was false.\n";
    if (message) {
        text += message;
    }
    // The box names the log only where one was really written, by the path the system knows it under.
    if (LastReport == ReportFile::Written) {
        text += "\nError log created at: " + LastReportPath;
    } else if (LastReport == ReportFile::Failed) {
        text += "\nThe error log could not be created at: " + LastReportPath + " (" + LastReportReason +
                "). The report was written to standard error.";
    }
    ShowWindow(Window::GetHandle(), SW_HIDE);
    MessageBoxA(nullptr, text.c_str(), nullptr, MB_ICONERROR | MB_TASKMODAL);
    // A critical error is a failure: the exit status says so. The exit handlers still run.
    std::exit(kExitStatus);
}

void ErrorLog::NoteDamagedFile(const std::string &note) {
    DamageNotes &damage = Damage();
    if (std::find(damage.kept.begin(), damage.kept.end(), note) != damage.kept.end()) {
        return;
    }
    if (damage.kept.size() < kNotedFiles) {
        damage.kept.push_back(note);
    } else {
        ++damage.more;
    }
}

const std::vector<std::string> &ErrorLog::DamagedFiles() {
    return Damage().kept;
}

void ErrorLog::ForgetDamagedFiles() {
    Damage() = DamageNotes{};
}

namespace {
const StateReset kDamagedFilesReset(ResetStage::Scenes, "ErrorLog::DamagedFiles", &ErrorLog::ForgetDamagedFiles);
} // namespace
