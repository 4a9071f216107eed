#include "EngineLib/AI/C_Sequencer.h"

namespace BehaviourTreeNamespace {

BEHAVIOUR_NODE_REGISTRY_ENTRY(C_Sequencer);

void C_Sequencer::Enter() {
    currentChild = 0;
    BehaviourNode::Enter();
}

void C_Sequencer::Update() {
    const std::size_t count = children.size();
    // A clone keeps its source's place, which Enter puts back to the first child before any update.
    if (currentChild >= count) {
        return;
    }
    for (std::size_t pass = 0; pass < count; ++pass) {
        BehaviourNode *child = children[currentChild];
        Drive(child);
        if (child->result == NodeResult::Failure) {
            result = NodeResult::Failure;
            state = NodeState::Finished;
            return;
        }
        if (child->result == NodeResult::Success) {
            if (++currentChild == count) {
                result = NodeResult::Success;
                state = NodeState::Finished;
                return;
            }
        }
    }
}

} // namespace BehaviourTreeNamespace
