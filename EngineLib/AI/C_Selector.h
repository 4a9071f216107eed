#pragma once
#include "EngineLib/AI/BehaviourBaseNode.h"

#include <cstdint>

namespace BehaviourTreeNamespace {

// Tries its children in order until one succeeds; fails when all have failed. One Update makes at most one pass
// per child, each driving the current child; a child with no result yet ends the pass. Without children it runs for
// ever.
class C_Selector : public BehaviourBaseNode<C_Selector> {
public:
    BEHAVIOUR_NODE_TYPE(C_Selector, 2);

    std::uint64_t currentChild = 0;

    C_Selector() = default;
    C_Selector(const C_Selector &other) = default;

    void Enter() override;
    void Update() override;
    BehaviourNode *StartUpdate(std::uint64_t &step) override;
    BehaviourNode *ChildDriven(BehaviourNode *child, std::uint64_t &step) override;
};

} // namespace BehaviourTreeNamespace
