#pragma once

// A behaviour tree. Stand-in until the behaviour-tree subsystem exists: an empty tree that can live in a pool block.
class BehaviourTree {
public:
    virtual ~BehaviourTree() = default;
};
