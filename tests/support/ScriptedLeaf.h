#pragma once
#include "EngineLib/AI/BehaviourBaseNode.h"
#include "EngineLib/Objects/BehaviourNode.h"

#include <string>

namespace testing_support {

// A behaviour leaf with a script: it runs for a number of updates and then finishes with its outcome (or never
// finishes). It keeps the base Enter and counts its calls; it notes the state and result it finds when it is
// entered, and the agent it has when it binds. It allocates nothing while it is driven.
class ScriptedLeaf : public BehaviourBaseNode<ScriptedLeaf> {
public:
    static constexpr int kForever = -1;

    NodeResult outcome = NodeResult::Success;
    int runningUpdates = 0; // updates that leave it running before the one that finishes it; kForever: never

    int enters = 0;
    int updates = 0;
    int exits = 0;
    int binds = 0;
    int updatesSinceEnter = 0;
    NodeState stateOnEntry = NodeState::NotStarted; // on the last entry
    NodeResult resultOnEntry = NodeResult::None;
    BehaviourAgent *agentOnBind = nullptr;

    ScriptedLeaf() = default;
    ScriptedLeaf(NodeResult finish, int running, std::string label = {});
    ScriptedLeaf(const ScriptedLeaf &other) = default;

    void Bind() override;
    void Enter() override;
    void Update() override;
    void Exit() override;
};

// Pool-made leaves for the driving tables: succeeds, fails, runs for ever, or runs n updates and then succeeds.
ScriptedLeaf *Succeeds(std::string label = "S");
ScriptedLeaf *Fails(std::string label = "F");
ScriptedLeaf *Runs(std::string label = "R");
ScriptedLeaf *RunsFor(int updates, std::string label = "R");

// Makes the child the last child of the parent; returns the parent.
BehaviourNode *Adopt(BehaviourNode *parent, BehaviourNode *child);

} // namespace testing_support
