/*
 * Supplies the selector's side of the shared composite walk: Enter rewinds to the first child, and
 * the driver's steps pass Success as the result that ends the walk early.
 */
#include "EngineLib/AI/C_Selector.h"
#include "EngineLib/AI/CompositeWalk.h"

namespace BehaviourTreeNamespace {

BEHAVIOUR_NODE_REGISTRY_ENTRY(C_Selector);

void C_Selector::Enter() {
    currentChild = 0;
    BehaviourNode::Enter();
}

void C_Selector::Update() {
    RunUpdate(this);
}

BehaviourNode *C_Selector::StartUpdate(std::uint64_t &step) {
    return StartWalk(*this, currentChild, step);
}

BehaviourNode *C_Selector::ChildDriven(BehaviourNode *child, std::uint64_t &step) {
    return WalkChildDriven(*this, currentChild, NodeResult::Success, *child, step);
}

} // namespace BehaviourTreeNamespace
