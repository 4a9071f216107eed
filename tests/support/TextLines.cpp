/*
 * Splits text with std::getline over a string stream: empty text gives no lines, and "a\n\nb"
 * gives "a", "" and "b".
 */
#include "tests/support/TextLines.h"

#include <sstream>

namespace testing_support {

std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

} // namespace testing_support
