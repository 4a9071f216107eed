/*
 * Keeps a tree looping: each update drives the first child once, and a child that has stopped
 * running is reset so that a later update can enter it again.
 */
#include "EngineLib/AI/N_Root.h"

namespace BehaviourTreeNamespace {

BEHAVIOUR_NODE_REGISTRY_ENTRY(N_Root);

void N_Root::Update() {
    RunUpdate(this);
}

BehaviourNode *N_Root::StartUpdate(std::uint64_t &) {
    return children.empty() ? nullptr : children.front();
}

BehaviourNode *N_Root::ChildDriven(BehaviourNode *child, std::uint64_t &) {
    if (child->state != NodeState::Running) {
        child->state = NodeState::NotStarted;
    }
    return nullptr;
}

} // namespace BehaviourTreeNamespace
