/*
 * A behaviour leaf that plays a fixed script and counts the hooks called on it, so a test can see
 * how a tree drives its nodes. The factory functions make leaves with ready scripts, and Adopt
 * hangs them under a parent. Entering restarts the script, while the call counters run on.
 */
#include "tests/support/ScriptedLeaf.h"

#include "EngineLib/Core/MemoryPool.h"

#include <utility>

namespace testing_support {

ScriptedLeaf::ScriptedLeaf(NodeResult finish, int running, std::string label)
    : outcome(finish), runningUpdates(running) {
    name = std::move(label);
}

void ScriptedLeaf::Bind() {
    ++binds;
    agentOnBind = agent;
}

void ScriptedLeaf::Enter() {
    ++enters;
    // Taken before the base Enter runs, so they show what the leaf held on arrival.
    stateOnEntry = state;
    resultOnEntry = result;
    updatesSinceEnter = 0;
    BehaviourNode::Enter();
}

void ScriptedLeaf::Update() {
    ++updates;
    // With runningUpdates 2 the counter reads 0, 1 and 2, giving Running, Running, Finished. For
    // kForever the counter is not touched.
    if (runningUpdates == kForever || updatesSinceEnter++ < runningUpdates) {
        state = NodeState::Running;
        result = NodeResult::None;
        return;
    }
    state = NodeState::Finished;
    result = outcome;
}

void ScriptedLeaf::Exit() {
    ++exits;
    BehaviourNode::Exit();
}

ScriptedLeaf *Succeeds(std::string label) {
    return MemoryPool::New<ScriptedLeaf>(NodeResult::Success, 0, std::move(label));
}

ScriptedLeaf *Fails(std::string label) {
    return MemoryPool::New<ScriptedLeaf>(NodeResult::Failure, 0, std::move(label));
}

ScriptedLeaf *Runs(std::string label) {
    return MemoryPool::New<ScriptedLeaf>(NodeResult::Success, ScriptedLeaf::kForever, std::move(label));
}

ScriptedLeaf *RunsFor(int updates, std::string label) {
    return MemoryPool::New<ScriptedLeaf>(NodeResult::Success, updates, std::move(label));
}

BehaviourNode *Adopt(BehaviourNode *parent, BehaviourNode *child) {
    parent->children.push_back(child);
    child->parent = parent;
    // The child gets the agent the parent has now; one set on the parent later is not passed on
    // here.
    child->agent = parent->agent;
    return parent;
}

} // namespace testing_support
