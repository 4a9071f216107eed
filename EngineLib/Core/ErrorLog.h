#pragma once
#include <cstdint>
#include <optional>

// What a critical report names as the failed expression and the place of the event. A site whose report text is
// fixed (a file name without extension, a line number people look the report up by) gives it here as data; what it
// leaves out is taken from the real place of the call.
struct CriticalReportText {
    const wchar_t *expression = L"false";
    const wchar_t *sourceFile = nullptr;   // null: the source file of the call
    std::optional<std::int32_t> line = {}; // none: the line of the call
};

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

    // The one way engine code raises a critical error. Does nothing when the condition holds. Otherwise records the
    // real file and line of the call (printed on the terminal, kept for LastRaisedAt), writes the report with the
    // text given (message may be null) and ends the process through CriticalAssert.
    // The default place arguments are taken at the call (the compilers' __builtin_FILE and __builtin_LINE, which
    // every compiler we build with has; std::source_location is missing from clang 14 with this library).
    static void Critical(bool condition, const char *message, const ReportText &text = ReportText(),
                         const char *file = __builtin_FILE(), std::uint32_t line = __builtin_LINE());

    // Writes the report and ends the process when the condition is false; message may be null. The report names
    // exactly the expression, source file and line given.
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
};
