#pragma once
#include <string>

// Name of a behaviour tree.
struct BehaviourTreeData {
    std::string treeName = "Default";

    bool operator==(const BehaviourTreeData &) const = default;
};
