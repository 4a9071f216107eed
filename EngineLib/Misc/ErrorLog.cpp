#include "EngineLib/Misc/ErrorLog.h"
#include "EngineLib/Misc/SaveFolder.h"
#include "EngineLib/Misc/Window.h"
#include "Platform/FilePath.h"
#include "Platform/Shell.h"
#include <cstdlib>
#include <fstream>
#include <string>

namespace {
// The report's texts are converted into buffers of this size; a text that does not fit is left out.
constexpr std::size_t kTextBuffer = 260;
} // namespace

void ErrorLog::CriticalAssert(std::uint8_t condition, const char *message, const wchar_t *expression,
                              const wchar_t *sourceFile, std::int32_t line) {
    if (condition) {
        return;
    }
    std::string expressionText;
    std::string fileText;
    platform::WideToMultibyte(expression, expressionText, kTextBuffer);
    platform::WideToMultibyte(sourceFile, fileText, kTextBuffer);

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
    // opened the report is lost, and the box and the exit still follow.
    std::ofstream out(platform::ToOsPath(SaveFolder::GetFilePath("ErrorLog.txt")), std::ios::binary | std::ios::trunc);
    if (out) {
        out.write(report.data(), static_cast<std::streamsize>(report.size()));
        out.close();
    }
    ShowAndExit(expressionText.c_str(), message);
}

void ErrorLog::ShowAndExit(const char *expression, const char *message) {
    std::string text = std::string(expression ? expression : "") + " was false.\n";
    if (message) {
        text += message;
    }
    text += "\nError log created at: " + SaveFolder::GetFilePath("ErrorLog.txt");
    ShowWindow(Window::GetHandle(), SW_HIDE);
    MessageBoxA(nullptr, text.c_str(), nullptr, MB_ICONERROR | MB_TASKMODAL);
    // A critical error is a failure: the exit status says so. The exit handlers still run.
    std::exit(kExitStatus);
}
