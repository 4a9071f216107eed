/*
 * Runs the spirv-cross tool on a shader file and parses the JSON it prints.
 */
#include "tests/support/SpirvReflection.h"

#include <cstdio>

namespace testing_support {

bool ReflectSpirv(const std::filesystem::path &file, JsonValue &reflection, std::string &error) {
    if (!std::filesystem::is_regular_file(file)) {
        error = "no file " + file.string();
        return false;
    }
    // Standard error joins the pipe, so a failing tool's message ends up in the error text. The
    // quotes keep a path with spaces in one piece.
    const std::string command = "spirv-cross '" + file.string() + "' --reflect 2>&1";
    FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        error = "cannot run spirv-cross";
        return false;
    }
    std::string text;
    char buffer[4096];
    // Reads until the tool closes its end, before pclose collects the exit status.
    for (size_t n; (n = fread(buffer, 1, sizeof(buffer), pipe)) > 0;) {
        text.append(buffer, n);
    }
    if (pclose(pipe) != 0) {
        error = "spirv-cross failed: " + text;
        return false;
    }
    return ParseJson(text, reflection, error);
}

} // namespace testing_support
