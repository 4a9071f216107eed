#pragma once
#include "tests/support/Json.h"

#include <filesystem>
#include <string>

namespace testing_support {

// The interface of a compiled shader as SPIR-V reflection reads it (`spirv-cross FILE --reflect`); false with the
// reason when the file or the tool fails.
bool ReflectSpirv(const std::filesystem::path &file, JsonValue &reflection, std::string &error);

} // namespace testing_support
