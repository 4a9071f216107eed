#include "EngineLib/AI/D_Inverter.h"

namespace BehaviourTreeNamespace {

BEHAVIOUR_NODE_REGISTRY_ENTRY(D_Inverter);

void D_Inverter::Update() {
    if (children.empty()) {
        return;
    }
    BehaviourNode *child = children.front();
    Drive(child);
    if (child->result == NodeResult::Success) {
        result = NodeResult::Failure;
        state = NodeState::Finished;
    } else if (child->result == NodeResult::Failure) {
        result = NodeResult::Success;
        state = NodeState::Finished;
    }
}

} // namespace BehaviourTreeNamespace
