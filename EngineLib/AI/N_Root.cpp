#include "EngineLib/AI/N_Root.h"

namespace BehaviourTreeNamespace {

BEHAVIOUR_NODE_REGISTRY_ENTRY(N_Root);

void N_Root::Update() {
    if (children.empty()) {
        return;
    }
    BehaviourNode *child = children.front();
    Drive(child);
    if (child->state != NodeState::Running) {
        child->state = NodeState::NotStarted;
    }
}

} // namespace BehaviourTreeNamespace
