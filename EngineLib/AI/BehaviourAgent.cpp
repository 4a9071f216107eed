/*
 * Connects a component to one running copy of a behaviour tree. Initialisation instantiates the
 * tree, hands this agent to its nodes and records the instance by its uid; each update resolves
 * that reference again and drives the root.
 */
#include "EngineLib/AI/BehaviourAgent.h"

#include "EngineLib/Core/TolvaException.h"
#include "EngineLib/Objects/BehaviourNode.h"
#include "EngineLib/Objects/BehaviourTree.h"
#include "EngineLib/Objects/ComponentType.h"

// clang-format off
PROPERTY_TABLE(BehaviourAgent,
    PROPERTY_BASE(Component),
    PROPERTY(data_).Text("Behaviour tree data"));
// clang-format on

COMPONENT_REGISTRY_ENTRY(BehaviourAgent)

void BehaviourAgent::OnInit() {
    try {
        BehaviourTree *instance = BehaviourTree::Instantiate(data_.treeName);
        if (instance == nullptr) {
            throw TolvaException(TolvaException::NULLPTR_EXCEPTION, "BehaviourAgent has no behaviour tree");
        }
        if (instance->root != nullptr) {
            instance->root->SetAgent(this);
            instance->root->BindAll();
        }
        // Set last, so a TolvaException thrown while the nodes bind also leaves the reference
        // untouched.
        tree.Set(instance->uid_, instance->GetName());
    } catch (const TolvaException &) {
        // Without a tree the agent does nothing; its reference stays as it was.
    }
}

void BehaviourAgent::OnUpdate() {
    BehaviourTree *instance = tree.Get();
    // A reference that resolves to nothing and a tree without a root both skip the frame.
    if (instance == nullptr || instance->root == nullptr) {
        return;
    }
    BehaviourNode *root = instance->root;
    BehaviourNode::Drive(root);
    if (root->state != NodeState::Running) {
        root->state = NodeState::NotStarted;
    }
}
