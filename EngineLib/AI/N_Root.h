#pragma once
#include "EngineLib/AI/BehaviourBaseNode.h"

#include <cstdint>

namespace BehaviourTreeNamespace {

// The top node of a tree: drives its first child and puts it back to not started whenever it is not running, so
// the tree restarts from the top. Once entered it stays running with no result; children after the first are never
// driven. Without a child it does nothing.
class N_Root : public BehaviourBaseNode<N_Root> {
public:
    BEHAVIOUR_NODE_TYPE(N_Root, 1);

    void Update() override;
    BehaviourNode *StartUpdate(std::uint64_t &step) override;
    BehaviourNode *ChildDriven(BehaviourNode *child, std::uint64_t &step) override;
};

} // namespace BehaviourTreeNamespace
