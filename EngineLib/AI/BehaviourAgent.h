#pragma once
#include "EngineLib/Objects/Component.h"
#include "EngineLib/Objects/ObjectRef.h"
#include "EngineLib/Properties/BehaviourTreeData.h"

class BehaviourTree;

// Runs a behaviour tree on its object. When the scene initialises it, it takes its own instance of the tree named by
// data_, makes itself the agent of every node and lets every node bind; then it drives the instance's root once per
// frame. It does not own the instance: the game state frees all instances in its free step.
class BehaviourAgent : public Component {
    PROPERTY_CLASS(BehaviourAgent);
    COMPONENT_TYPE(BehaviourAgent);

public:
    ObjectRef<BehaviourTree> tree; // this agent's instance; not reflected
    BehaviourTreeData data_;       // the name of the tree to run

    BehaviourAgent() = default;
    // The same instance as the source's until the copy's own OnInit.
    BehaviourAgent(const BehaviourAgent &source) = default;

    // Takes an instance of the named tree and binds it; without such a tree the agent stays without one, silently.
    void OnInit() override;
    // Drives the root; a root that is no longer running is put back to not started, so the next frame enters it
    // again.
    void OnUpdate() override;
};
