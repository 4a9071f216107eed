/*
 * Swaps the first child's result, finishing as failure on success and the reverse. While the child
 * has no result neither branch runs, so the node keeps its state for the next update.
 */
#include "EngineLib/AI/D_Inverter.h"

namespace BehaviourTreeNamespace {

BEHAVIOUR_NODE_REGISTRY_ENTRY(D_Inverter);

void D_Inverter::Update() {
    RunUpdate(this);
}

BehaviourNode *D_Inverter::StartUpdate(std::uint64_t &) {
    return children.empty() ? nullptr : children.front();
}

BehaviourNode *D_Inverter::ChildDriven(BehaviourNode *child, std::uint64_t &) {
    if (child->result == NodeResult::Success) {
        result = NodeResult::Failure;
        state = NodeState::Finished;
    } else if (child->result == NodeResult::Failure) {
        result = NodeResult::Success;
        state = NodeState::Finished;
    }
    return nullptr;
}

} // namespace BehaviourTreeNamespace
