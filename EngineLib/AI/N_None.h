#pragma once
#include "EngineLib/AI/BehaviourBaseNode.h"

namespace BehaviourTreeNamespace {

// The placeholder type: no tree file makes one. Entering it only prints an error, so it never starts.
class N_None : public BehaviourBaseNode<N_None> {
public:
    BEHAVIOUR_NODE_TYPE(N_None, 0);

    void Enter() override;
    void Update() override;
};

} // namespace BehaviourTreeNamespace
