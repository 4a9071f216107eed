/*
 * Builds two lists of PathRow, one parsed from a fixture file and one enumerated from a live
 * component, for a test to compare in order. The stream operator gives a readable form of a row
 * for failure messages.
 */
#include "tests/support/PropertyPaths.h"

#include "EngineLib/Objects/Component.h"
#include "EngineLib/Properties/Serializer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string_view>

namespace testing_support {

std::ostream &operator<<(std::ostream &out, const PathRow &row) {
    return out << row.path << " (" << row.type << ") \"" << row.text << "\"";
}

std::vector<PathRow> ReadPathList(const std::string &fixture) {
    // LUMENWICK_FIXTURES must be set, as the result of getenv goes straight into a std::string.
    std::ifstream in(std::string(std::getenv("LUMENWICK_FIXTURES")) + "/" + fixture);
    EXPECT_TRUE(in.is_open()) << fixture;
    std::vector<PathRow> rows;
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t tab1 = line.find('\t');
        const std::size_t tab2 = line.find('\t', tab1 + 1);
        // For "power<TAB>0<TAB>Strength" tab1 is 5 and tab2 is 7, which gives "power", 0 and
        // "Strength". Each line needs both tabs, even when the text is empty.
        rows.push_back(
            {line.substr(0, tab1), std::stoul(line.substr(tab1 + 1, tab2 - tab1 - 1)), line.substr(tab2 + 1)});
    }
    return rows;
}

std::vector<PathRow> EnumeratePaths(const Component &component) {
    std::vector<PathRow> rows;
    component.ForEachProperty([&rows](std::string_view path, property::value &&, const property::table &t,
                                      std::uint64_t entry, property::flags::type) {
        const property::info &info = t.InfoOf(static_cast<std::size_t>(entry));
        rows.push_back({std::string(path), t.m_Access[entry].TypeIndex(), info.m_Text ? info.m_Text : ""});
    });
    // The size record of a list reports an int; the table entry's own type is the element's.
    for (PathRow &row : rows) {
        // For "names[]" the compare starts at index 5 and matches, so the type becomes 0.
        if (row.path.size() > 2 && row.path.compare(row.path.size() - 2, 2, "[]") == 0) {
            row.type = 0;
        }
    }
    return rows;
}

} // namespace testing_support
