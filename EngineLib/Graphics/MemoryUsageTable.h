#pragma once
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

// Bytes and allocation counts of GPU memory per usage category, kept in the order the categories were first seen:
// the six known categories first, so the usage report always prints them in that order.
class MemoryUsageTable {
public:
    struct Entry {
        uint64_t bytes = 0;
        uint32_t allocations = 0;
    };

    // Counts one allocation of size bytes under category (a new category gets an entry at the end).
    static void Add(int32_t category, uint64_t size);
    // Takes one allocation of size bytes off category.
    static void Remove(int32_t category, uint64_t size);
    // The counts of a category; zero counts for a category never seen.
    static Entry Get(int32_t category);
    // Every entry in table order.
    static const std::vector<std::pair<int32_t, Entry>> &Entries();

private:
    struct Table {
        Table();
        Entry &At(int32_t category);
        std::vector<std::pair<int32_t, Entry>> entries;
        std::unordered_map<int32_t, size_t> index;
    };
    static Table &Instance();
};
