#pragma once
#include "EngineLib/AI/BehaviourBaseNode.h"

#include <cstdint>

namespace BehaviourTreeNamespace {

// Runs its children in order until one fails; succeeds when all have succeeded. One Update makes at most one pass
// per child, each driving the current child; a child with no result yet ends the pass. Without children it runs for
// ever.
class C_Sequencer : public BehaviourBaseNode<C_Sequencer> {
public:
    BEHAVIOUR_NODE_TYPE(C_Sequencer, 3);

    std::uint64_t currentChild = 0;

    C_Sequencer() = default;
    C_Sequencer(const C_Sequencer &other) = default;

    void Enter() override;
    void Update() override;
    BehaviourNode *StartUpdate(std::uint64_t &step) override;
    BehaviourNode *ChildDriven(BehaviourNode *child, std::uint64_t &step) override;
};

} // namespace BehaviourTreeNamespace
