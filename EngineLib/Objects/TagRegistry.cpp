#include "EngineLib/Objects/TagRegistry.h"

std::map<std::string, std::uint64_t> &TagRegistry::Names() {
    static std::map<std::string, std::uint64_t> names{{"NoCollision", 1}};
    return names;
}

std::uint64_t TagRegistry::GetTagId(const std::string &name) {
    auto &names = Names();
    if (names.empty()) {
        return 0;
    }
    auto found = names.find(name);
    std::uint64_t index = 0;
    if (found != names.end()) {
        index = found->second;
    } else {
        index = names.size() + 1;
        names.emplace(name, index);
    }
    // Past 63 new names the masks come round again; the collision matrix and stored files rely on this formula.
    return std::uint64_t{1} << (index & 63);
}
