#include "EngineLib/Core/StateReset.h"

#include <algorithm>
#include <cstring>

void StateReset::Registry::Add(const Entry &entry) {
    entries_.push_back(entry);
}

std::vector<StateReset::Entry> StateReset::Registry::Ordered() const {
    std::vector<Entry> ordered = entries_;
    // Stable, so that the order of registration, and so of linking, decides nothing but between equal names.
    std::stable_sort(ordered.begin(), ordered.end(), [](const Entry &a, const Entry &b) {
        if (a.stage != b.stage) {
            return a.stage < b.stage;
        }
        return std::strcmp(a.name, b.name) < 0;
    });
    return ordered;
}

void StateReset::Registry::RunAll() const {
    for (const Entry &entry : Ordered()) {
        entry.reset();
    }
}

StateReset::StateReset(ResetStage stage, const char *name, void (*reset)()) {
    Registered().Add(Entry{stage, name, reset});
}

StateReset::Registry &StateReset::Registered() {
    // Built on first use: the constants of other files register during static initialisation, in any order.
    static Registry registry;
    return registry;
}

void StateReset::RunAll() {
    Registered().RunAll();
}
