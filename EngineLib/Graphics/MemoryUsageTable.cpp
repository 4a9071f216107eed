/*
 * Keeps GPU memory counts in one process-wide table: a vector holds the entries in report order
 * and a hash map finds an entry's position by category. Add and Remove go through At, which
 * creates missing entries, while Get looks up without creating any.
 */
#include "EngineLib/Graphics/MemoryUsageTable.h"

#include "EngineLib/Graphics/VulkanMemoryUsage.h"

MemoryUsageTable::Table::Table() {
    for (int32_t category = static_cast<int32_t>(VulkanMemoryUsage::Buffer);
         category <= static_cast<int32_t>(VulkanMemoryUsage::Other); ++category) {
        At(category);
    }
}

MemoryUsageTable::Entry &MemoryUsageTable::Table::At(int32_t category) {
    auto found = index.find(category);
    if (found != index.end()) {
        return entries[found->second].second;
    }
    // The index stores a position, not a pointer, because growing the vector moves its entries. It
    // is taken before the append, when the size equals the new entry's position.
    index.emplace(category, entries.size());
    entries.emplace_back(category, Entry{});
    return entries.back().second;
}

// Built on first use, so allocations made from other static initialisers are counted too.
MemoryUsageTable::Table &MemoryUsageTable::Instance() {
    static Table table;
    return table;
}

void MemoryUsageTable::Add(int32_t category, uint64_t size) {
    Entry &entry = Instance().At(category);
    entry.bytes += size;
    entry.allocations += 1;
}

void MemoryUsageTable::Remove(int32_t category, uint64_t size) {
    Entry &entry = Instance().At(category);
    entry.bytes -= size;
    entry.allocations -= 1;
}

MemoryUsageTable::Entry MemoryUsageTable::Get(int32_t category) {
    Table &table = Instance();
    auto found = table.index.find(category);
    return found == table.index.end() ? Entry{} : table.entries[found->second].second;
}

const std::vector<std::pair<int32_t, MemoryUsageTable::Entry>> &MemoryUsageTable::Entries() {
    return Instance().entries;
}
