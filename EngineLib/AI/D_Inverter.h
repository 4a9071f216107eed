#pragma once
#include "EngineLib/AI/BehaviourBaseNode.h"

#include <cstdint>

namespace BehaviourTreeNamespace {

// Drives its first child and finishes with the opposite of the child's result. Without a child it does nothing and
// stays running.
class D_Inverter : public BehaviourBaseNode<D_Inverter> {
public:
    BEHAVIOUR_NODE_TYPE(D_Inverter, 4);

    void Update() override;
    BehaviourNode *StartUpdate(std::uint64_t &step) override;
    BehaviourNode *ChildDriven(BehaviourNode *child, std::uint64_t &step) override;
};

} // namespace BehaviourTreeNamespace
