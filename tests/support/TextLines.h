#pragma once
#include <string>
#include <vector>

namespace testing_support {

// The text split at each "\n", without the line ends; a last line without one counts as well.
std::vector<std::string> Lines(const std::string &text);

} // namespace testing_support
