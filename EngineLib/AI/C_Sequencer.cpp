/*
 * Uses the same shared walk as the selector with Failure as the deciding result, so one failed
 * child ends it; Enter rewinds the place to the first child.
 */
#include "EngineLib/AI/C_Sequencer.h"
#include "EngineLib/AI/CompositeWalk.h"

namespace BehaviourTreeNamespace {

BEHAVIOUR_NODE_REGISTRY_ENTRY(C_Sequencer);

void C_Sequencer::Enter() {
    currentChild = 0;
    BehaviourNode::Enter();
}

void C_Sequencer::Update() {
    RunUpdate(this);
}

BehaviourNode *C_Sequencer::StartUpdate(std::uint64_t &step) {
    return StartWalk(*this, currentChild, step);
}

BehaviourNode *C_Sequencer::ChildDriven(BehaviourNode *child, std::uint64_t &step) {
    return WalkChildDriven(*this, currentChild, NodeResult::Failure, *child, step);
}

} // namespace BehaviourTreeNamespace
