#pragma once
#include "EngineLib/Core/Vector2D.h"

#include <cstdint>
#include <string>
#include <vector>

class BehaviourAgent;

// A node of a behaviour tree: its type, its place among its parent's children and what tree files store of it.
// A node owns its children and lives in a pool block; destroying it destroys its whole subtree.
class BehaviourNode {
public:
    std::int32_t state = 0;  // NodeState: 0 not started
    std::int32_t result = 0; // NodeResult: 0 none
    BehaviourAgent *agent = nullptr;
    BehaviourNode *parent = nullptr;
    std::vector<BehaviourNode *> children; // owned, in order
    std::string name;
    Vector2D position{};
    std::int32_t typeIndex = 0; // 0 to 48, see BehaviourNodeTypeNames

    BehaviourNode() = default;
    // Copies the name and the type only: the copy has fresh state, no agent, no parent, no children and the
    // position (0, 0).
    BehaviourNode(const BehaviourNode &other);
    BehaviourNode &operator=(const BehaviourNode &) = delete;

    // Destroys every child (through the pool) in order.
    virtual ~BehaviourNode();
    // A pool copy of this node with its whole subtree cloned below it; null when the pool has no room.
    virtual BehaviourNode *Clone() const;
};
