#pragma once
#include "EngineLib/AI/BehaviourBaseNode.h"

namespace BehaviourTreeNamespace {

// Drives its first child and finishes with the opposite of the child's result. Without a child it does nothing and
// stays running.
class D_Inverter : public BehaviourBaseNode<D_Inverter> {
public:
    BEHAVIOUR_NODE_TYPE(D_Inverter, 4);

    void Update() override;
};

} // namespace BehaviourTreeNamespace
