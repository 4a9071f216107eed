/*
 * Steps a composite through its children: StartWalk picks an update's first child, and
 * WalkChildDriven turns each child's result into the next child to drive, or null to end the
 * update.
 */
#include "EngineLib/AI/CompositeWalk.h"

namespace BehaviourTreeNamespace {

BehaviourNode *StartWalk(BehaviourNode &composite, std::uint64_t currentChild, std::uint64_t &pass) {
    pass = 0;
    return currentChild < composite.children.size() ? composite.children[currentChild] : nullptr;
}

BehaviourNode *WalkChildDriven(BehaviourNode &composite, std::uint64_t &currentChild, NodeResult decisive,
                               const BehaviourNode &child, std::uint64_t &pass) {
    const NodeResult passing = decisive == NodeResult::Success ? NodeResult::Failure : NodeResult::Success;
    const std::size_t count = composite.children.size();
    if (child.result == decisive) {
        composite.result = decisive;
        composite.state = NodeState::Finished;
        return nullptr;
    }
    // The place moves only on a passing result: with three children, passing at place 2 makes it
    // 3, which finishes the composite.
    if (child.result == passing && ++currentChild == count) {
        composite.result = passing;
        composite.state = NodeState::Finished;
        return nullptr;
    }
    // A child without a result at place 0 of three is returned twice more before pass reaches 3.
    if (++pass >= count || currentChild >= count) {
        return nullptr;
    }
    return composite.children[currentChild];
}

} // namespace BehaviourTreeNamespace
