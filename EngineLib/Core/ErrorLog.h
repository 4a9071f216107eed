#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What a critical report names as the failed expression and the place of the event. A site whose report text is
// fixed (a file name without extension, a line number people look the report up by) gives it here as data; what it
// leaves out is taken from the real place of the call.
struct CriticalReportText {
    const wchar_t *expression = L"false";
    const wchar_t *sourceFile = nullptr;   // null: the source file of the call
    std::optional<std::int32_t> line = {}; // none: the line of the call

    // The same place with the check's own condition as the expression.
    constexpr CriticalReportText WithExpression(const wchar_t *condition) const {
        return CriticalReportText{condition, sourceFile, line};
    }
};

// The critical check: when the condition is false, the report names the condition's own text as the expression,
// the message (what is missing or wrong, and where) and the place of the check, in the error box, in
// "ErrorLog.txt" and on the terminal. CRITICAL_CHECK_AT takes the report's place (a fixed file or line) from a
// CriticalReportText; its expression is still the condition's text.
#define CRITICAL_CHECK(condition, message)                                                                             \
    ::ErrorLog::Critical(static_cast<bool>(condition), (message), ::CriticalReportText{L"" #condition})
#define CRITICAL_CHECK_AT(condition, message, place)                                                                   \
    ::ErrorLog::Critical(static_cast<bool>(condition), (message), (place).WithExpression(L"" #condition))

// The unrecoverable failure path: a report in "ErrorLog.txt" in the save folder, the window hidden, an error box
// naming the log, and the end of the process. When the log cannot be written, the report goes to standard error
// and the box says that no log was created.
class ErrorLog {
public:
    using ReportText = CriticalReportText;

    // Where a critical error was really raised: file (from the repository's root where it can be told) and line.
    struct RaisedAt {
        const char *file = "";
        std::uint32_t line = 0;
    };

    // The one way engine code raises a critical error (CRITICAL_CHECK gives it the condition's text). Does nothing
    // when the condition holds. Otherwise prints on the terminal where it was really raised (file and line, kept for
    // LastRaisedAt), the expression and the message, writes the report with the text given (message may be null)
    // and ends the process through CriticalAssert.
    // The default place arguments are taken at the call (the compilers' __builtin_FILE and __builtin_LINE, which
    // every compiler we build with has; std::source_location is missing from clang 14 with this library).
    static void Critical(bool condition, const char *message, const ReportText &text = ReportText(),
                         const char *file = __builtin_FILE(), std::uint32_t line = __builtin_LINE());

    // Writes the report and ends the process when the condition is false; message may be null. The report names
    // exactly the expression, source file and line given; the asset files found damaged or missing before it
    // (NoteDamagedFile) follow the message.
    static void CriticalAssert(std::uint8_t condition, const char *message, const wchar_t *expression,
                               const wchar_t *sourceFile, std::int32_t line);
    // Hides the window, shows the report box for the expression and message (may be null) and ends the process
    // with a failure status. The box names the log file (its OS path) only when this process wrote one.
    [[noreturn]] static void ShowAndExit(const char *expression, const char *message);

    // The place of the last critical error Critical raised in this process (an empty file before the first).
    static RaisedAt LastRaisedAt();
    // The path of a source file from the repository's root ("EngineLib/Core/ErrorLog.cpp"); a path outside the
    // engine's folders is returned whole.
    static const char *FromRepositoryRoot(const char *path);

    // The exit status of a process ended by a critical error.
    static constexpr int kExitStatus = 1;

    // A damaged or missing asset file the readers have reported ("Prefabs/Puppet.pfb line 12: ..."): a critical
    // error raised later, such as a set-up that misses what the file should have held, names these after its
    // message, so that the box says why. The first kNotedFiles distinct notes are kept; the rest are counted.
    static void NoteDamagedFile(const std::string &note);
    static const std::vector<std::string> &DamagedFiles();
    static void ForgetDamagedFiles();
    static constexpr std::size_t kNotedFiles = 6;
};
