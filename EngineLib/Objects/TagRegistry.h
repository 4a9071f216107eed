#pragma once
#include <cstdint>
#include <map>
#include <string>

// The interned tag names. Each name has an index; its tag id is the one-bit mask 1 << (index mod 64). The registry
// starts with "NoCollision" at index 1 (id 2), and every new name takes the next index.
class TagRegistry {
public:
    // Name to index. Seeded with "NoCollision" = 1 on first use.
    static std::map<std::string, std::uint64_t> &Names();

    // The id of the name, adding the name when it is new (index = number of names + 1).
    static std::uint64_t GetTagId(const std::string &name);
};
