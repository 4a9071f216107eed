#pragma once
#include "EngineLib/AI/BehaviourBaseNode.h"

#include <cstdint>

namespace BehaviourTreeNamespace {

// Drives its first child and succeeds once the child has any result. Without a child it does nothing and stays
// running.
class D_AlwaysSucceed : public BehaviourBaseNode<D_AlwaysSucceed> {
public:
    BEHAVIOUR_NODE_TYPE(D_AlwaysSucceed, 5);

    void Update() override;
    BehaviourNode *StartUpdate(std::uint64_t &step) override;
    BehaviourNode *ChildDriven(BehaviourNode *child, std::uint64_t &step) override;
};

} // namespace BehaviourTreeNamespace
