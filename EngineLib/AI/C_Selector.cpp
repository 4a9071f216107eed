#include "EngineLib/AI/C_Selector.h"
#include "EngineLib/AI/CompositeWalk.h"

namespace BehaviourTreeNamespace {

BEHAVIOUR_NODE_REGISTRY_ENTRY(C_Selector);

void C_Selector::Enter() {
    currentChild = 0;
    BehaviourNode::Enter();
}

void C_Selector::Update() {
    WalkChildren(*this, currentChild, NodeResult::Success);
}

} // namespace BehaviourTreeNamespace
