#include "EngineLib/AI/C_Sequencer.h"
#include "EngineLib/AI/CompositeWalk.h"

namespace BehaviourTreeNamespace {

BEHAVIOUR_NODE_REGISTRY_ENTRY(C_Sequencer);

void C_Sequencer::Enter() {
    currentChild = 0;
    BehaviourNode::Enter();
}

void C_Sequencer::Update() {
    WalkChildren(*this, currentChild, NodeResult::Failure);
}

} // namespace BehaviourTreeNamespace
