#include "EngineLib/Objects/TagRegistry.h"

#include <functional>
#include <set>

std::map<std::string, std::uint64_t> &TagRegistry::Names() {
    static std::map<std::string, std::uint64_t> names{{"NoCollision", 1}};
    return names;
}

namespace {

// The names asked for by the game.
std::set<std::string, std::less<>> &AskedNames() {
    static std::set<std::string, std::less<>> asked;
    return asked;
}

std::uint64_t Intern(const std::string &name, bool asked) {
    auto &names = TagRegistry::Names();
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
    if (asked) {
        std::set<std::string, std::less<>> &names = AskedNames();
        if (names.find(name) == names.end()) {
            names.insert(name);
        }
    }
    // Past 63 new names the masks come round again; the collision matrix and stored files rely on this formula.
    return std::uint64_t{1} << (index & 63);
}

} // namespace

std::uint64_t TagRegistry::GetTagId(const std::string &name) {
    return Intern(name, true);
}

std::uint64_t TagRegistry::GetTagIdFromConfig(const std::string &name) {
    return Intern(name, false);
}

bool TagRegistry::Asked(const std::string &name) {
    return AskedNames().count(name) != 0;
}
