#include "EngineLib/Graphics/SpirvModuleCheck.h"

#include <spirv-tools/libspirv.h>

namespace {

// The validator's verdict on a module whose structure has been checked; empty when it is valid.
std::string Validate(const std::vector<uint32_t> &words) {
    spv_context context = spvContextCreate(SPV_ENV_VULKAN_1_0);
    if (context == nullptr) {
        return "the module validator could not be started";
    }
    spv_const_binary_t binary{words.data(), words.size()};
    spv_diagnostic diagnostic = nullptr;
    const spv_result_t result = spvValidate(context, &binary, &diagnostic);
    std::string problem;
    if (result != SPV_SUCCESS) {
        problem = "it is no valid module";
        if (diagnostic != nullptr && diagnostic->error != nullptr) {
            problem += std::string(": ") + diagnostic->error;
        }
    }
    spvDiagnosticDestroy(diagnostic);
    spvContextDestroy(context);
    return problem;
}

} // namespace

std::string SpirvModuleCheck::Problem(const std::vector<uint32_t> &words) {
    if (words.size() < kHeaderWords) {
        return "it is shorter than the 20-byte header of a module";
    }
    if (words[0] != kMagic) {
        return "it does not begin with the magic number of a module";
    }
    // Version 1.0 to 1.6: major 1, minor 0 to 6, the low and high bytes zero.
    const uint32_t version = words[1];
    if ((version & 0xFF0000FFu) != 0 || ((version >> 16) & 0xFF) != 1 || ((version >> 8) & 0xFF) > 6) {
        return "its header names no known version";
    }
    if (words[3] == 0) {
        return "its header's id bound is 0";
    }
    // Each instruction's first word holds its word count in the high half: the instructions must fill the file.
    std::size_t at = kHeaderWords;
    std::size_t instructions = 0;
    while (at < words.size()) {
        const uint32_t count = words[at] >> 16;
        if (count == 0) {
            return "instruction " + std::to_string(instructions) + " has a word count of 0";
        }
        if (count > words.size() - at) {
            return "instruction " + std::to_string(instructions) + " needs " + std::to_string(count) +
                   " words where the file holds " + std::to_string(words.size() - at) + ": the file is cut short";
        }
        at += count;
        ++instructions;
    }
    if (instructions == 0) {
        return "it holds no instruction";
    }
    return Validate(words);
}
