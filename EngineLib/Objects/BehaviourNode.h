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
//
// A tree file chooses how deep its nodes nest, so nothing here recurses over the tree: freeing, cloning, driving
// and the walks over a subtree keep their place on explicit stacks, and a tree of any depth is handled with the
// same small amount of the thread's stack.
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

    // Destroys every child (through the pool) in order, each with its subtree.
    virtual ~BehaviourNode();
    // Looks up the node's collaborators once its tree has an agent; nothing here.
    virtual void Bind();
    // A pool copy of this node with its whole subtree cloned below it; the caller owns it.
    virtual BehaviourNode *Clone() const = 0;
    // A pool copy of this node alone, by the copy rule of its type (no children); null when the pool has no room.
    virtual BehaviourNode *CloneNode() const = 0;
    // Running with no result; when the node has children, every descendant is put back to not started with no
    // result.
    virtual void Enter();
    // Running with no result; every node type has its own.
    virtual void Update();
    // Exited; the result stays readable.
    virtual void Exit();

    // The update taken apart for the driver, so that a node that drives its children needs no stack of its own:
    // StartUpdate begins the update and returns the first child to drive (null: the update is done); after the
    // driver has driven that child it calls ChildDriven, which goes on and returns the next child to drive, or null.
    // `step` is the driver's scratch for one update of this node. The base runs Update whole and drives nothing.
    virtual BehaviourNode *StartUpdate(std::uint64_t &step);
    virtual BehaviourNode *ChildDriven(BehaviourNode *child, std::uint64_t &step);

    // The driving rule: a node not started is entered; then, if it is running, updated; then, if that finished it,
    // exited. Each step reads the state the step before left. A node found exited is not touched. The drives of
    // the children an update asks for are made the same way, one after another, without recursion.
    static void Drive(BehaviourNode *node);
    // One Update of the node by its StartUpdate and ChildDriven, driving the children it asks for: the Update of
    // every node type that drives children.
    static void RunUpdate(BehaviourNode *node);
    // A pool copy of the node and its subtree, each node copied by its CloneNode, parents before children in
    // child order; null, with nothing left allocated, when the pool has no room.
    static BehaviourNode *CloneSubtree(const BehaviourNode &source);

    // Over the node and its descendants, the node first, then each child's subtree in order.
    void ResetStates();
    void ResetResults();
    void SetAgent(BehaviourAgent *newAgent);
    void BindAll();

private:
    // Not started with no result, on every descendant (not on the node itself).
    void ResetDescendants();
    static void RunDriver(BehaviourNode *top, bool updateOnly);

    // Set by the driver around an Enter when the node's descendants are known to be not started with no result
    // already (its parent was entered earlier in the same drive and nothing has touched them since): the reset
    // Enter would make is skipped, so entering a deep tree touches each node once and not once per ancestor.
    bool descendantsKnownReset_ = false;
    // Set by the base Enter: the descendants were reset (or known to be) by this entry.
    bool enteredWithReset_ = false;
};
