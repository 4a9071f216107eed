/*
 * Compares a property table with the expected rows, entry by entry and in order.
 */
#include "tests/support/TableRows.h"

#include <string>

namespace testing_support {

void ExpectTableRows(const property::table &table, const char *tableName, const std::vector<TableRow> &rows) {
    EXPECT_STREQ(table.m_Name, tableName);
    // A differing count ends the check here, so the loop does not index past the table's entries.
    ASSERT_EQ(table.m_Count, rows.size()) << tableName;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const TableRow &row = rows[i];
        SCOPED_TRACE(std::string(tableName) + " entry " + std::to_string(i));
        EXPECT_STREQ(table.m_Info[i].m_Name, row.name);
        EXPECT_EQ(table.m_Access[i].TypeIndex(), row.type);
        // Only the low six flag bits are compared: 0x41 in the table matches an expected 0x01.
        EXPECT_EQ(table.m_Access[i].m_Flags & 0x3Fu, row.flags);
        if (row.text == nullptr) {
            EXPECT_EQ(table.m_Info[i].m_Text, nullptr);
        } else {
            EXPECT_STREQ(table.m_Info[i].m_Text, row.text);
        }
    }
}

} // namespace testing_support
