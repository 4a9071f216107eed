#pragma once
#include <cstddef>
#include <map>
#include <ostream>
#include <string>
#include <vector>

class Component;

namespace testing_support {

// One enumerated property: path, value alternative and editor text ("" for none).
struct PathRow {
    std::string path;
    std::size_t type;
    std::string text;
    bool operator==(const PathRow &) const = default;
};

std::ostream &operator<<(std::ostream &out, const PathRow &row);

// A hand-typed list of property paths, one "path<TAB>type<TAB>text" a line, from the file of that name in the
// fixtures folder ("characters/GameCharacter.paths").
std::vector<PathRow> ReadPathList(const std::string &fixture);

// Every path the component enumerates, in order, with its value alternative (an int for a list's size record) and
// editor text.
std::vector<PathRow> EnumeratePaths(const Component &component);

} // namespace testing_support
