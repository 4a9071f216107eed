/*
 * Turns any result of the first child into success. ChildDriven returns null in every case, so one
 * update drives the child once, and a child without a result leaves the node unfinished.
 */
#include "EngineLib/AI/D_AlwaysSucceed.h"

namespace BehaviourTreeNamespace {

BEHAVIOUR_NODE_REGISTRY_ENTRY(D_AlwaysSucceed);

void D_AlwaysSucceed::Update() {
    RunUpdate(this);
}

BehaviourNode *D_AlwaysSucceed::StartUpdate(std::uint64_t &) {
    return children.empty() ? nullptr : children.front();
}

BehaviourNode *D_AlwaysSucceed::ChildDriven(BehaviourNode *child, std::uint64_t &) {
    if (child->result != NodeResult::None) {
        result = NodeResult::Success;
        state = NodeState::Finished;
    }
    return nullptr;
}

} // namespace BehaviourTreeNamespace
