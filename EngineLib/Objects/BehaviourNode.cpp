#include "EngineLib/Objects/BehaviourNode.h"

#include "EngineLib/Core/MemoryPool.h"

BehaviourNode::BehaviourNode(const BehaviourNode &other) : name(other.name), typeIndex(other.typeIndex) {}

BehaviourNode::~BehaviourNode() {
    for (BehaviourNode *child : children) {
        MemoryPool::Delete(child);
    }
}

void BehaviourNode::Bind() {}

void BehaviourNode::Enter() {
    state = NodeState::Running;
    result = NodeResult::None;
    ResetDescendants();
}

void BehaviourNode::Update() {
    state = NodeState::Running;
    result = NodeResult::None;
}

void BehaviourNode::Exit() {
    state = NodeState::Exited;
}

void BehaviourNode::ResetStates() {
    state = NodeState::NotStarted;
    for (BehaviourNode *child : children) {
        child->ResetStates();
    }
}

void BehaviourNode::ResetResults() {
    result = NodeResult::None;
    for (BehaviourNode *child : children) {
        child->ResetResults();
    }
}

void BehaviourNode::SetAgent(BehaviourAgent *newAgent) {
    agent = newAgent;
    for (BehaviourNode *child : children) {
        child->SetAgent(newAgent);
    }
}

void BehaviourNode::BindAll() {
    Bind();
    for (BehaviourNode *child : children) {
        child->BindAll();
    }
}

void BehaviourNode::ResetDescendants() {
    for (BehaviourNode *child : children) {
        child->state = NodeState::NotStarted;
        child->result = NodeResult::None;
        child->ResetDescendants();
    }
}
