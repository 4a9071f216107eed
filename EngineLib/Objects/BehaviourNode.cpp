#include "EngineLib/Objects/BehaviourNode.h"

#include "EngineLib/Core/MemoryPool.h"

#include <cstddef>
#include <utility>

namespace {

// The stacks of the walks and of the driver live on between calls: once they have grown to the deepest tree seen,
// walking and driving allocate nothing. A walk or a drive started from inside another (a node's operation walking
// its own subtree) works above the entries of the one that started it and leaves them as they were.
std::vector<BehaviourNode *> &WalkStack() {
    static std::vector<BehaviourNode *> stack;
    return stack;
}

// Node first, then each child's subtree in child order.
template <class Visit> void WalkPreOrder(BehaviourNode *top, Visit visit) {
    std::vector<BehaviourNode *> &stack = WalkStack();
    const std::size_t base = stack.size();
    stack.push_back(top);
    while (stack.size() > base) {
        BehaviourNode *node = stack.back();
        stack.pop_back();
        visit(*node);
        for (auto child = node->children.rbegin(); child != node->children.rend(); ++child) {
            stack.push_back(*child);
        }
    }
}

// A node whose update is under way, waiting for the drive of the child it asked for.
struct DriveFrame {
    BehaviourNode *node;
    std::uint64_t step;
    bool entered; // this drive entered the node and its entry reset its descendants
};

std::vector<DriveFrame> &DriveFrames() {
    static std::vector<DriveFrame> frames;
    return frames;
}

} // namespace

BehaviourNode::BehaviourNode(const BehaviourNode &other) : name(other.name), typeIndex(other.typeIndex) {}

BehaviourNode::~BehaviourNode() {
    // The subtree is taken apart from the top: each node leaves its children to this list before it is freed, so
    // no destructor below this one frees anything and the depth of the tree costs no stack.
    if (children.empty()) {
        return;
    }
    std::vector<BehaviourNode *> pending(children.rbegin(), children.rend());
    children.clear();
    while (!pending.empty()) {
        BehaviourNode *node = pending.back();
        pending.pop_back();
        pending.insert(pending.end(), node->children.rbegin(), node->children.rend());
        node->children.clear();
        MemoryPool::Delete(node);
    }
}

void BehaviourNode::Bind() {}

void BehaviourNode::Enter() {
    state = NodeState::Running;
    result = NodeResult::None;
    if (!descendantsKnownReset_) {
        ResetDescendants();
    }
    enteredWithReset_ = true;
}

void BehaviourNode::Update() {
    state = NodeState::Running;
    result = NodeResult::None;
}

void BehaviourNode::Exit() {
    state = NodeState::Exited;
}

BehaviourNode *BehaviourNode::StartUpdate(std::uint64_t &) {
    Update();
    return nullptr;
}

BehaviourNode *BehaviourNode::ChildDriven(BehaviourNode *, std::uint64_t &) {
    return nullptr;
}

void BehaviourNode::Drive(BehaviourNode *node) {
    RunDriver(node, false);
}

void BehaviourNode::RunUpdate(BehaviourNode *node) {
    RunDriver(node, true);
}

void BehaviourNode::RunDriver(BehaviourNode *top, bool updateOnly) {
    std::vector<DriveFrame> &frames = DriveFrames();
    const std::size_t base = frames.size();
    BehaviourNode *node = top;
    bool parentEntered = false; // the node is a child asked for by a node this drive entered
    for (;;) {
        // The start of one node's drive, up to the child its update asks for first.
        bool entered = false;
        std::uint64_t step = 0;
        BehaviourNode *child = nullptr;
        if (updateOnly && node == top && frames.size() == base) {
            child = node->StartUpdate(step);
        } else {
            if (node->state == NodeState::NotStarted) {
                node->descendantsKnownReset_ = parentEntered;
                node->enteredWithReset_ = false;
                node->Enter();
                node->descendantsKnownReset_ = false;
                entered = node->enteredWithReset_;
            }
            if (node->state == NodeState::Running) {
                child = node->StartUpdate(step);
            }
        }
        if (child != nullptr) {
            frames.push_back(DriveFrame{node, step, entered});
            node = child;
            parentEntered = entered;
            continue;
        }
        // The node's drive ends; so do those of the nodes waiting for it whose updates ask for no further child.
        bool exitNode = !(updateOnly && node == top && frames.size() == base);
        for (;;) {
            if (exitNode && node->state == NodeState::Finished) {
                node->Exit();
            }
            if (frames.size() == base) {
                return;
            }
            // By position and copy: what the node's operations do may grow the list.
            const std::size_t waiting = frames.size() - 1;
            std::uint64_t waitingStep = frames[waiting].step;
            BehaviourNode *next = frames[waiting].node->ChildDriven(node, waitingStep);
            frames[waiting].step = waitingStep;
            if (next != nullptr) {
                parentEntered = frames[waiting].entered;
                node = next;
                break;
            }
            node = frames.back().node;
            frames.pop_back();
            exitNode = !(updateOnly && node == top && frames.size() == base);
        }
    }
}

BehaviourNode *BehaviourNode::CloneSubtree(const BehaviourNode &source) {
    BehaviourNode *copy = source.CloneNode();
    if (copy == nullptr) {
        return nullptr;
    }
    // Each source child with the copy it is cloned under, taken in the order a recursive copy would make them.
    std::vector<std::pair<const BehaviourNode *, BehaviourNode *>> pending;
    const auto pushChildren = [&pending](const BehaviourNode &from, BehaviourNode *to) {
        to->children.reserve(from.children.size());
        for (auto child = from.children.rbegin(); child != from.children.rend(); ++child) {
            pending.emplace_back(*child, to);
        }
    };
    pushChildren(source, copy);
    while (!pending.empty()) {
        const auto [from, parent] = pending.back();
        pending.pop_back();
        BehaviourNode *childCopy = from->CloneNode();
        if (childCopy == nullptr) {
            MemoryPool::Delete(copy);
            return nullptr;
        }
        parent->children.push_back(childCopy);
        childCopy->parent = parent;
        childCopy->agent = parent->agent;
        pushChildren(*from, childCopy);
    }
    return copy;
}

void BehaviourNode::ResetStates() {
    WalkPreOrder(this, [](BehaviourNode &node) { node.state = NodeState::NotStarted; });
}

void BehaviourNode::ResetResults() {
    WalkPreOrder(this, [](BehaviourNode &node) { node.result = NodeResult::None; });
}

void BehaviourNode::SetAgent(BehaviourAgent *newAgent) {
    WalkPreOrder(this, [newAgent](BehaviourNode &node) { node.agent = newAgent; });
}

void BehaviourNode::BindAll() {
    WalkPreOrder(this, [](BehaviourNode &node) { node.Bind(); });
}

void BehaviourNode::ResetDescendants() {
    WalkPreOrder(this, [this](BehaviourNode &node) {
        if (&node != this) {
            node.state = NodeState::NotStarted;
            node.result = NodeResult::None;
        }
    });
}
