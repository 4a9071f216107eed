#include "EngineLib/AI/D_AlwaysSucceed.h"

namespace BehaviourTreeNamespace {

BEHAVIOUR_NODE_REGISTRY_ENTRY(D_AlwaysSucceed);

void D_AlwaysSucceed::Update() {
    if (children.empty()) {
        return;
    }
    BehaviourNode *child = children.front();
    Drive(child);
    if (child->result != NodeResult::None) {
        result = NodeResult::Success;
        state = NodeState::Finished;
    }
}

} // namespace BehaviourTreeNamespace
