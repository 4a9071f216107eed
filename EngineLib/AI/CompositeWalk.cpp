#include "EngineLib/AI/CompositeWalk.h"

namespace BehaviourTreeNamespace {

void WalkChildren(BehaviourNode &composite, std::uint64_t &currentChild, NodeResult decisive) {
    const NodeResult passing = decisive == NodeResult::Success ? NodeResult::Failure : NodeResult::Success;
    const std::size_t count = composite.children.size();
    if (currentChild >= count) {
        return;
    }
    for (std::size_t pass = 0; pass < count; ++pass) {
        BehaviourNode *child = composite.children[currentChild];
        BehaviourNode::Drive(child);
        if (child->result == decisive) {
            composite.result = decisive;
            composite.state = NodeState::Finished;
            return;
        }
        if (child->result == passing) {
            if (++currentChild == count) {
                composite.result = passing;
                composite.state = NodeState::Finished;
                return;
            }
        }
    }
}

} // namespace BehaviourTreeNamespace
