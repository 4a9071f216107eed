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

    // The id of the name, adding the name when it is new (index = number of names + 1). The name counts as asked
    // for by the game.
    static std::uint64_t GetTagId(const std::string &name);
    // The same for a name read from a configuration file, which does not count as asked for.
    static std::uint64_t GetTagIdFromConfig(const std::string &name);
    // Whether GetTagId was ever called with the name: code, content or a tag change asked for it.
    static bool Asked(const std::string &name);
};
