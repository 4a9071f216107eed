#pragma once
#include "EngineLib/Objects/BehaviourNode.h"

#include <cstdint>

namespace BehaviourTreeNamespace {

// One update of a composite that walks its children in order from `currentChild`, in the driver's steps
// (BehaviourNode::StartUpdate and ChildDriven): each child is driven in turn, at most one pass per child. A child
// ending in `decisive` ends the composite with that result; a child ending in the other result moves the walk on,
// and when that was the last child the composite ends with the other result. A child with no result yet ends the
// pass, and the next pass drives it again. A place at or beyond the last child does nothing (a clone keeps its
// source's place, which Enter puts back to the first child before any update). `pass` counts the passes made.
BehaviourNode *StartWalk(BehaviourNode &composite, std::uint64_t currentChild, std::uint64_t &pass);
BehaviourNode *WalkChildDriven(BehaviourNode &composite, std::uint64_t &currentChild, NodeResult decisive,
                               const BehaviourNode &child, std::uint64_t &pass);

} // namespace BehaviourTreeNamespace
