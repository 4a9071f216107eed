#pragma once
#include <cstdint>

// A wide string literal of a source file's path, for the file argument of ErrorLog::CriticalAssert.
#define TOLVA_WIDEN_TEXT(text) L##text
#define TOLVA_WIDE_FILE(path) TOLVA_WIDEN_TEXT(path)
#define TOLVA_WFILE TOLVA_WIDE_FILE(__FILE__)

// The unrecoverable failure path: a report in "ErrorLog.txt" in the save folder, the window hidden, an error box
// naming the log, and the end of the process. When the log cannot be written, the report goes to standard error
// and the box says that no log was created.
class ErrorLog {
public:
    // Does nothing when the condition holds. Otherwise writes the report (replacing an earlier one), shows the box
    // and ends the process with a failure status; message may be null.
    static void CriticalAssert(std::uint8_t condition, const char *message, const wchar_t *expression,
                               const wchar_t *sourceFile, std::int32_t line);
    // Hides the window, shows the report box for the expression and message (may be null) and ends the process
    // with a failure status. The box names the log file (its OS path) only when this process wrote one.
    [[noreturn]] static void ShowAndExit(const char *expression, const char *message);

    // The exit status of a process ended by a critical error.
    static constexpr int kExitStatus = 1;
};
