#include "EngineLib/Objects/BehaviourNode.h"

#include "EngineLib/Core/MemoryPool.h"

BehaviourNode::BehaviourNode(const BehaviourNode &other) : name(other.name), typeIndex(other.typeIndex) {}

BehaviourNode::~BehaviourNode() {
    for (BehaviourNode *child : children) {
        MemoryPool::Delete(child);
    }
}

BehaviourNode *BehaviourNode::Clone() const {
    BehaviourNode *copy = MemoryPool::New<BehaviourNode>(*this);
    if (copy == nullptr) {
        return nullptr;
    }
    for (const BehaviourNode *child : children) {
        BehaviourNode *childCopy = child->Clone();
        if (childCopy == nullptr) {
            MemoryPool::Delete(copy);
            return nullptr;
        }
        copy->children.push_back(childCopy);
        childCopy->parent = copy;
        childCopy->agent = copy->agent;
    }
    return copy;
}
