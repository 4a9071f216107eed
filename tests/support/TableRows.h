#pragma once
#include "EngineLib/Properties/Properties.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace testing_support {

// One entry of a property table as the tests expect it: name, value-type index, flag bits and editor text (null
// for none).
struct TableRow {
    const char *name;
    std::size_t type;
    std::uint64_t flags;
    const char *text;
};

// Checks a class table's name and its entries in order.
void ExpectTableRows(const property::table &table, const char *tableName, const std::vector<TableRow> &rows);

} // namespace testing_support
