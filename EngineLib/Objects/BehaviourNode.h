#pragma once
#include "EngineLib/Core/Vector2D.h"

#include <cstdint>
#include <string>
#include <vector>

class BehaviourAgent;

// The progress of a node.
enum class NodeState : std::int32_t {
    NotStarted = 0, // not entered since the last reset; the next drive enters it
    Running = 1,    // entered and not finished; the next drive updates it
    Finished = 2,   // produced its result in this drive; the driver exits it at once
    Exited = 3,     // finished and exited; stays so until something resets it
};

// The outcome of a node.
enum class NodeResult : std::int32_t {
    None = 0, // no outcome yet
    Success = 1,
    Failure = 2,
};

// A node of a behaviour tree: its type, its place among its parent's children and what tree files store of it.
// A node owns its children and lives in a pool block; destroying it destroys its whole subtree. Every node type
// derives from BehaviourBaseNode<T>, which gives it its Clone.
class BehaviourNode {
public:
    NodeState state = NodeState::NotStarted;
    NodeResult result = NodeResult::None;
    BehaviourAgent *agent = nullptr;
    BehaviourNode *parent = nullptr;
    std::vector<BehaviourNode *> children; // owned, in order
    std::string name;
    Vector2D position{};
    std::int32_t typeIndex = 0; // 0 to 48, see BehaviourNodeTypeNames

    BehaviourNode() = default;
    // Copies the name and the type only: the copy has fresh state, no agent, no parent, no children and the
    // position (0, 0).
    BehaviourNode(const BehaviourNode &other);
    BehaviourNode &operator=(const BehaviourNode &) = delete;

    // Destroys every child (through the pool) in order.
    virtual ~BehaviourNode();
    // Looks up the node's collaborators once its tree has an agent; nothing here.
    virtual void Bind();
    // A pool copy of this node with its whole subtree cloned below it; the caller owns it.
    virtual BehaviourNode *Clone() const = 0;
    // Running with no result; when the node has children, every descendant is put back to not started with no
    // result.
    virtual void Enter();
    // Running with no result; every node type has its own.
    virtual void Update();
    // Exited; the result stays readable.
    virtual void Exit();

    // The driving rule: a node not started is entered; then, if it is running, updated; then, if that finished it,
    // exited. Each step reads the state the step before left. A node found exited is not touched.
    static void Drive(BehaviourNode *node) {
        if (node->state == NodeState::NotStarted) {
            node->Enter();
        }
        if (node->state == NodeState::Running) {
            node->Update();
        }
        if (node->state == NodeState::Finished) {
            node->Exit();
        }
    }

    // Over the node and its descendants, the node first, then each child's subtree in order.
    void ResetStates();
    void ResetResults();
    void SetAgent(BehaviourAgent *newAgent);
    void BindAll();

private:
    // Not started with no result, on every descendant (not on the node itself).
    void ResetDescendants();
};
